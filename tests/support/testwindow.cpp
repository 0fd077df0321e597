/*
 * Builds a main window around a scripted player and drives it through focus and keystrokes. A test
 * takes its window from makeWindow, reaches the player with playerOf and calls makeActive before
 * press, since keys go to the widget that has the focus. AppDir is global, so each new window
 * repoints the data folder for the whole process.
 */
#include "tests/support/testwindow.h"

#include "core/appstate.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QKeySequence>
#include <QTest>

namespace {
// As long as a loaded machine or an instrumented build may take to activate a window.
constexpr int kActivationBound = 20000;
} // namespace

TFakeMediaPlayer *playerOf(const TfrmMain &w)
{
    // Null when no such player sits in the window's QObject tree.
    return w.findChild<TFakeMediaPlayer *>();
}

std::unique_ptr<TfrmMain> makeWindow(const QString &dataDir, bool agree)
{
    auto w = std::make_unique<TfrmMain>(fakeMainParts());
    w->show();
    AppDir = dataDir.endsWith(QLatin1Char('/')) ? dataDir : dataDir + QLatin1Char('/');
    w->btnMiscMouseUp();
    if (agree)
        w->btnAgreeMouseUp();
    return w;
}

bool makeActive(QWidget &window)
{
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    // This wait and the focus wait below each have the full bound, so a failure can take 40
    // seconds.
    if (!QTest::qWaitForWindowActive(&window, kActivationBound)) {
        qWarning("the window did not become active");
        return false;
    }
    const auto focusInside = [&window] {
        QWidget *focus = QApplication::focusWidget();
        // isAncestorOf is false for the window itself, hence the separate comparison.
        return focus && (focus == &window || window.isAncestorOf(focus));
    };
    if (!QTest::qWaitFor(focusInside, kActivationBound)) {
        qWarning("the keyboard focus did not come into the window");
        return false;
    }
    return true;
}

void press(QWidget &window, const QString &keys)
{
    static const QHash<QString, QString> aliases = {
        {QStringLiteral("PageDown"), QStringLiteral("PgDown")},
        {QStringLiteral("PageUp"), QStringLiteral("PgUp")},
        {QStringLiteral("PgDn"), QStringLiteral("PgDown")},
    };
    for (const QString &name : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QKeySequence sequence(aliases.value(name, name), QKeySequence::PortableText);
        // QFAIL returns from press alone: keys before the unknown name have been sent, later ones
        // are not.
        if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
            QFAIL(qPrintable(QStringLiteral("unknown key ") + name));
        const Qt::Key key = sequence[0].key();
        Qt::KeyboardModifiers modifiers = sequence[0].keyboardModifiers();
        // The keyboard sends Shift+Tab as Backtab with Shift held.
        if (key == Qt::Key_Backtab)
            modifiers |= Qt::ShiftModifier;
        QTest::keyClick(window.windowHandle(), key, modifiers);
    }
}
