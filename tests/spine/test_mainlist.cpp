// The main window's recording list: an area listed on its zone, Select and Deselect All, the
// check box under Space and the mouse, and where it sits at every scale.
#include "artformat/mainlayout.h"
#include "core/appstate.h"
#include "desktop/mediacontrols.h"
#include "playback/playbackcontroller.h"
#include "playback/recordinglist.h"
#include "tests/online/onlinefakes.h"
#include "tests/spine/mainwindowfixture.h"
#include "tests/support/testwindow.h"
#include "ui/backgroundimage.h"
#include "ui/checklistbox.h"
#include "ui/hotzone.h"
#include "ui/htmllabel.h"
#include "ui/u_main.h"
#include "ui/volumeslider.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolTip>

class TestMainList : public QObject
{
    Q_OBJECT
private:
    TMainWindowCourse m_course;

private slots:
    void initTestCase() { QVERIFY(m_course.make()); }

    void categorySwitchListsTheAreaAndClearsChecks()
    {
        auto w = makeWindow(m_course.path());
        QCOMPARE(titles(*w), (QStringList{"How to Use", "Welcome"}));
        QTest::mouseClick(w->hotZone("btnAFTOverhead"), Qt::LeftButton);
        QCOMPARE(CurrentFolder, QString("Recordings/Aft Overhead Panel/"));
        // Natural order; mark-up characters stay part of the title.
        QCOMPARE(titles(*w), (QStringList{"<i>Odd &amp; Title", "Lesson 2", "Lesson 10"}));
        w->recordings()->setChecked(1, true);
        w->recordings()->selectRow(1);
        QTest::mouseClick(w->hotZone("btnAFTOverhead"), Qt::LeftButton);
        QVERIFY(!w->recordings()->IsItemChecked(1));
        QCOMPARE(w->recordings()->selectedRow(), -1);
        QTest::mouseClick(w->hotZone("btnGlareshield"), Qt::LeftButton);
        QVERIFY(titles(*w).isEmpty()); // a missing folder lists nothing
    }

    void selectAndDeselectAllResetTheQueue_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<bool>("checked");
        QTest::newRow("select all") << "btnSelectAll" << true;
        QTest::newRow("deselect all") << "btnDeselectAll" << false;
    }
    void selectAndDeselectAllResetTheQueue()
    {
        QFETCH(QString, zone);
        QFETCH(bool, checked);
        auto w = makeWindow(m_course.path());
        w->recordings()->setChecked(0, !checked);
        QueueRun = 3;
        QSignalSpy changes(w->recordings(), &QAbstractItemModel::dataChanged);
        QTest::mouseClick(w->hotZone(zone), Qt::RightButton);
        QCOMPARE(QueueRun, 0);
        QCOMPARE(changes.count(), 1);
        for (int i = 0; i < w->recordings()->count(); ++i)
            QCOMPARE(w->recordings()->IsItemChecked(i), checked);
    }

    void spaceTogglesTheSelectedItemOnce()
    {
        auto w = makeWindow(m_course.path());
        TCheckListBox *list = w->checkList();
        list->setFocus();
        w->recordings()->selectRow(1);
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(w->recordings()->IsItemChecked(1));
        QVERIFY(!w->recordings()->IsItemChecked(0));
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(!w->recordings()->IsItemChecked(1));
    }

    // The check box keeps its place beside the title and its size at every scale: painted at
    // 1.5x or 2x, the item looks like the 1x item enlarged.
    void checkBoxSitsBesideItsTitleAtEveryScale_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("1x") << 1.0;
        QTest::newRow("1.25x") << 1.25;
        QTest::newRow("1.5x") << 1.5;
        QTest::newRow("2x") << 2.0;
        QTest::newRow("3x") << 3.0;
    }
    void checkBoxSitsBesideItsTitleAtEveryScale()
    {
        QFETCH(qreal, scale);
        // Where the box's frame and the title's ink lie, in logical pixels of the item.
        const auto measure = [](qreal scale) {
            TRecordingList list;
            list.setRecordings({{"Hydraulic Engine Pumps", "/x.mp3"}});
            TCheckListDelegate delegate;
            QStyleOptionViewItem option;
            option.rect = QRect(0, 0, 300, TCheckListDelegate::kItemHeight);
            option.font = mainlayout::makeFont(mainlayout::kListFont);
            QImage image((QSizeF(option.rect.size()) * scale).toSize(), QImage::Format_RGB32);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::white);
            QPainter painter(&image);
            delegate.paint(&painter, option, list.index(0));
            painter.end();
            // The box's frame: the dark rows in the box's column; the title's ink: any dark
            // pixel right of the box.
            const int boxColumn = qRound(10 * scale);
            int boxTop = -1, boxBottom = -1, inkTop = -1, inkBottom = -1;
            for (int y = 0; y < image.height(); ++y) {
                if (qGray(image.pixel(boxColumn, y)) < 160) {
                    boxTop = boxTop < 0 ? y : boxTop;
                    boxBottom = y;
                }
                for (int x = qRound(24 * scale); x < image.width(); ++x) {
                    if (qGray(image.pixel(x, y)) < 160) {
                        inkTop = inkTop < 0 ? y : inkTop;
                        inkBottom = y;
                        break;
                    }
                }
            }
            return std::array<qreal, 3>{(boxBottom + 1 - boxTop) / scale, (boxTop + boxBottom + 1) / 2.0 / scale,
                                        (inkTop + inkBottom + 1) / 2.0 / scale};
        };
        const auto one = measure(1.0);
        const auto scaled = measure(scale);
        // Within one device pixel of the 1x item enlarged (and a little for the font's hinting).
        const qreal slack = 1.0 / scale + 0.25;
        QVERIFY2(qAbs(scaled[0] - one[0]) <= slack,
                 qPrintable(QString("box height %1, at 1x %2").arg(scaled[0]).arg(one[0])));
        const qreal besides = scaled[1] - scaled[2], besidesAtOne = one[1] - one[2];
        QVERIFY2(qAbs(besides - besidesAtOne) <= slack,
                 qPrintable(QString("box centre %1 from the title's, at 1x %2").arg(besides).arg(besidesAtOne)));
    }

    void clickOnCheckBoxTogglesIt()
    {
        auto w = makeWindow(m_course.path());
        TCheckListBox *list = w->checkList();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QRect item = list->visualRect(w->recordings()->index(1));
        const QPoint box = TCheckListDelegate::checkBoxRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box);
        QVERIFY(w->recordings()->IsItemChecked(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box);
        QVERIFY(!w->recordings()->IsItemChecked(1));
        // A click on the title selects without checking.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        QCOMPARE(w->recordings()->selectedRow(), 1);
        QVERIFY(!w->recordings()->IsItemChecked(1));
    }

    // A press on an item's box also highlights the item, so that Space, Return and a double
    // click then act on the item whose box was clicked.
    void clickOnCheckBoxHighlightsItsItem()
    {
        auto w = makeWindow(m_course.path());
        TCheckListBox *list = w->checkList();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const auto boxOf = [&](int row) {
            return TCheckListDelegate::checkBoxRect(list->visualRect(w->recordings()->index(row))).center();
        };
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(w->recordings()->index(0)).center());
        QCOMPARE(w->recordings()->selectedRow(), 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, boxOf(1));
        QCOMPARE(w->recordings()->selectedRow(), 1);
        QVERIFY(w->recordings()->IsItemChecked(1));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(!w->recordings()->IsItemChecked(1));
        QVERIFY(!w->recordings()->IsItemChecked(0));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, boxOf(0));
        QCOMPARE(playerOf(*w)->log, QStringList{"open:" + w->recordings()->title(0)});
    }
};

QTEST_MAIN(TestMainList)
#include "test_mainlist.moc"
