#pragma once

#include <QString>

// Hands a web page or mail link to the desktop's default handler.
class IUrlOpener
{
public:
    virtual ~IUrlOpener() = default;
    // Opens `target` as received; does not wait for the handler and reports nothing, also
    // when no handler is registered for it.
    virtual void open(const QString &target) = 0;
};

// IUrlOpener through the desktop services.
class TDesktopUrlOpener : public IUrlOpener
{
public:
    void open(const QString &target) override;
};

// Opens nothing: where no opener was given.
class TNoUrlOpener : public IUrlOpener
{
public:
    void open(const QString &) override { }
};
