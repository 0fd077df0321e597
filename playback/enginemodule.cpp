#include "playback/enginemodule.h"

#include "playback/playbacklog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

// The install rules say where the modules go; a tree built without them keeps them in modules/.
#ifndef SONDREL_MODULES_FROM_BIN
#define SONDREL_MODULES_FROM_BIN "../lib/sondrel/modules"
#endif

namespace enginemodule {

QStringList searchFolders(const QString &programDir)
{
    return {QDir::cleanPath(programDir + QStringLiteral("/modules")),
            QDir::cleanPath(programDir + QLatin1Char('/') + QStringLiteral(SONDREL_MODULES_FROM_BIN))};
}

TLoaded loadFrom(const QString &path)
{
    // Never closed: the players it makes, their code and their threads belong to it. Symbols
    // are bound at once, so that a module built against another program fails here, not later.
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return {nullptr, QString::fromLocal8Bit(dlerror())};
    const auto entry = reinterpret_cast<TEngineEntry>(dlsym(handle, kEngineEntry));
    if (!entry) {
        dlclose(handle);
        return {nullptr, QStringLiteral("%1 has no entry %2").arg(path, QLatin1String(kEngineEntry))};
    }
    std::unique_ptr<IMediaPlayer> player(entry());
    if (!player)
        return {nullptr, QStringLiteral("%1 made no player").arg(path)};
    return {std::move(player), {}};
}

TLoaded loadFirst(const QStringList &folders, const QString &fileName)
{
    for (const QString &folder : folders) {
        const QString path = folder + QLatin1Char('/') + fileName;
        if (QFileInfo::exists(path))
            return loadFrom(path);
    }
    return {nullptr, QStringLiteral("%1 is in none of %2").arg(fileName, folders.join(QStringLiteral(", ")))};
}

std::unique_ptr<IMediaPlayer> loadGstPlayer()
{
    TLoaded loaded = loadFirst(searchFolders(QCoreApplication::applicationDirPath()), QString::fromLatin1(kGstModule));
    if (loaded.player)
        qCDebug(lcPlayback) << "the GStreamer engine is loaded";
    else
        qCWarning(lcPlayback).noquote() << "no audio engine:" << loaded.failure;
    return std::move(loaded.player);
}

} // namespace enginemodule
