#include "app/terminal.h"

#include "core/appstate.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

namespace {

const char *const kHelp = "Usage: sondrel [--help] [--version]\n"
                          "A spoken course on the cockpit systems of an airliner, with posters of its panels.\n"
                          "\n"
                          "  -h, --help     show this help and exit\n"
                          "  -v, --version  show the version and exit\n"
                          "\n"
                          "The lessons are read from Recordings/ and the posters from Panel Graphics/, beside\n"
                          "the program or in ../share/sondrel/ from its folder. Only one copy runs at a time\n"
                          "on a desktop session: starting it again brings the running window to the front.\n"
                          "Besides these it takes only the Qt toolkit's own options (-platform, -display ...).\n"
                          "\n"
                          "Exit status: 0; 1 when it cannot start (no display, or the running copy did not\n"
                          "answer); 2 for an option it does not know.\n";

constexpr int kUnknownOptionStatus = 2;

// The options the Qt toolkit takes from the command line itself, and whether each is followed
// by a value. Qt reads them with one dash or two, a value also after "=".
struct TToolkitOption
{
    const char *name;
    bool takesValue;
};
constexpr TToolkitOption kToolkitOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"session", true},
    {"display", true},
    {"geometry", true},
    {"title", true},
    {"icon", true},
    {"name", true},
    {"visual", true},
    {"style", true},
    {"stylesheet", true},
    {"qmljsdebugger", true},
    {"reverse", false},
    {"widgetcount", false},
    {"nograb", false},
    {"dograb", false},
    {"sync", false},
    {"testability", false},
};

// How many arguments from `i` on are one of the toolkit's options (with its value); 0 for none.
int toolkitOptionAt(int argc, char **argv, int i)
{
    std::string_view arg(argv[i]);
    if (!arg.starts_with('-'))
        return 0;
    arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
    const size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    for (const TToolkitOption &option : kToolkitOptions) {
        if (name != option.name)
            continue;
        if (!option.takesValue || equals != std::string_view::npos)
            return 1;
        return i + 1 < argc ? 2 : 0; // a value it needs but lacks: not the toolkit's option
    }
    return 0;
}

struct THeldMessage
{
    QtMsgType type;
    QString text;
    // Owned copies, since a handler's context holds bare pointers. The line number is not kept, so
    // a replayed message reports 0.
    QByteArray file, function, category;
};

QtMessageHandler previousHandler = nullptr;
// Any thread may log while the platform starts (a pool thread already runs by then).
std::mutex heldLock;
QList<THeldMessage> heldMessages;

// Where the display was looked for, in the words of the environment.
QByteArray displayNamed()
{
    // An empty variable counts as unset, and DISPLAY wins when both are set.
    if (const QByteArray x11 = qgetenv("DISPLAY"); !x11.isEmpty())
        return "DISPLAY=" + x11;
    if (const QByteArray wayland = qgetenv("WAYLAND_DISPLAY"); !wayland.isEmpty())
        return "WAYLAND_DISPLAY=" + wayland;
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

// Why the platform gave up, in its own words where it said (its last warning), for the one line
// the user reads: "; could not connect to display :3".
QByteArray platformReason()
{
    const std::lock_guard held(heldLock);
    for (auto it = heldMessages.crbegin(); it != heldMessages.crend(); ++it) {
        if (it->type != QtDebugMsg && it->type != QtInfoMsg && it->category.startsWith("qt.qpa"))
            return "; " + it->text.section(QLatin1Char('\n'), 0, 0).trimmed().toLocal8Bit();
    }
    return {};
}

void watchPlatformStart(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // The platform's last word when it could connect to no display.
    if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
        std::fprintf(stderr, "sondrel: cannot open a display to show the window on (%s%s).\n",
                     displayNamed().constData(), platformReason().constData());
        std::_Exit(1);
    }
    if (type == QtFatalMsg) {
        previousHandler(type, context, text);
        return;
    }
    const std::lock_guard held(heldLock);
    heldMessages << THeldMessage{type, text, context.file, context.function, context.category};
}

} // namespace

std::optional<int> answerOnTerminal(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--version") || !std::strcmp(argv[i], "-v")) {
            std::printf("%s %.1f\n", kApplicationTitle, CurrentVersion);
            return 0;
        }
    }
    for (int i = 1; i < argc;) {
        if (const int taken = toolkitOptionAt(argc, argv, i)) {
            i += taken;
            continue;
        }
        std::fprintf(stderr, "sondrel: %s '%s' (sondrel --help lists the options).\n",
                     argv[i][0] == '-' ? "unknown option" : "no arguments are taken, not even", argv[i]);
        return kUnknownOptionStatus;
    }
    return std::nullopt;
}

TDisplayCheck::TDisplayCheck()
{
    previousHandler = qInstallMessageHandler(&watchPlatformStart);
}

TDisplayCheck::~TDisplayCheck()
{
    qInstallMessageHandler(previousHandler);
    QList<THeldMessage> held;
    {
        const std::lock_guard lock(heldLock);
        held.swap(heldMessages);
    }
    for (const THeldMessage &message : std::as_const(held)) {
        const QMessageLogContext context(message.file.constData(), 0, message.function.constData(),
                                         message.category.constData());
        previousHandler(message.type, context, message.text);
    }
}
