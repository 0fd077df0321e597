#pragma once

#include <QString>

// What a message box shows: the online services describe it, the window side draws it.
struct TMessageBoxRequest
{
    enum class Icon {
        Information,
        Question
    };
    enum class Buttons {
        Ok,
        YesNo
    };

    QString title;
    QString text; // lines separated by CR LF
    Icon icon = Icon::Information;
    Buttons buttons = Buttons::Ok;
    bool keptOnTop = false; // above all windows
};

enum class TMessageBoxAnswer {
    Ok,
    Yes,
    No
};

// Shows a message box with no owner window and waits for the answer.
class IMessageBox
{
public:
    virtual ~IMessageBox() = default;
    // Shows `request` and returns the button the user chose (No when a Yes/No box is
    // dismissed another way).
    virtual TMessageBoxAnswer show(const TMessageBoxRequest &request) = 0;
};
