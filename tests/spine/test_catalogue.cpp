/*
 * Tests how recordings are found on disk, titled, sorted and then held in the list model with
 * their check marks. The listing tests fill a temporary folder and compare what listRecordings
 * returns. One of them carries the result on into TRecordingList and opens the file through it,
 * while the last two feed the model made-up paths, since they look only at check marks and
 * selection.
 */
#include "playback/catalogue.h"
#include "playback/recordinglist.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include <unistd.h>

class TestCatalogue : public QObject
{
    Q_OBJECT
private:
    // A failing QVERIFY here marks the test as failed but returns only from this helper, so the
    // calling test carries on.
    static void touch(const QString &path)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }

private slots:
    void titleRemovesEveryExtension_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "Fuel Panel.mp3"
                               << "Fuel Panel";
        QTest::newRow("upper-case extension") << "Engine Start.MP3"
                                              << "Engine Start";
        QTest::newRow("mixed case") << "Radios.Mp3"
                                    << "Radios";
        QTest::newRow("double extension") << "a.mp3.mp3"
                                          << "a";
        // The extension is cut wherever it occurs, not just at the end: both ".mp3" parts go and
        // "My notes" is left.
        QTest::newRow("inside the name") << "My.mp3 notes.mp3"
                                         << "My notes";
        // Titles are plain text, so mark-up characters come through unescaped.
        QTest::newRow("mark-up characters") << "<b>Bold & <i>more.mp3"
                                            << "<b>Bold & <i>more";
    }
    void titleRemovesEveryExtension()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, title);
        QCOMPARE(recordingTitle(fileName), title);
    }

    void listingAdmitsRecordingFilesOnly()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString d = dir.path() + QLatin1Char('/');
        touch(d + "Engine Start.MP3");
        touch(d + "a.mp3.mp3");
        touch(d + ".Hidden Lesson.mp3");
        touch(d + "notes.txt");
        // The name has no dot, so it is a file called "mp3" rather than one with that extension.
        touch(d + "mp3");
        QVERIFY(QDir(d).mkdir("Folder.mp3"));
        // The link's own name fits, but it leads to a folder, so it must be left out like the
        // folder itself.
        QVERIFY(QFile::link(d + "Folder.mp3", d + "Link to folder.mp3"));

        const QList<TRecording> found = listRecordings(d);
        QStringList titles;
        for (const TRecording &r : found)
            titles << r.title;
        // Dot files are listed too, and "a" comes before "Engine Start" because case does not
        // decide the order; by character code "E" would come first.
        QCOMPARE(titles, (QStringList{".Hidden Lesson", "a", "Engine Start"}));
        // Each item keeps the file it came from, so odd extensions still play.
        for (const TRecording &r : found)
            QVERIFY2(QFileInfo(r.path).isFile(), qPrintable(r.path));
        QCOMPARE(QFileInfo(found.at(2).path).fileName(), QString("Engine Start.MP3"));
    }

    // Names in another encoding than UTF-8 (a Latin-1 "é", stray bytes) are listed under a
    // leniently decoded title, and the item reaches the file by its own bytes.
    void listingKeepsNamesThatAreNotUtf8_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("title");
        const QString r(QChar::ReplacementCharacter);
        // In UTF-8 the byte E9 opens a three-byte sequence, but a space follows, so that one byte
        // becomes one replacement character.
        QTest::newRow("Latin-1 letter") << QByteArray("Caf\xe9 Panel.mp3") << "Caf" + r + " Panel";
        // FF and FE never occur in UTF-8, so each byte gives its own replacement character.
        QTest::newRow("stray bytes") << QByteArray("\xff\xfe Lesson.MP3") << r + r + " Lesson";
        // C3 expects one more byte but meets the dot. Only C3 is replaced; the dot survives, so
        // the extension is still recognised.
        QTest::newRow("cut-off sequence") << QByteArray("Fuel \xc3.mp3") << "Fuel " + r;
        QTest::newRow("valid UTF-8") << QByteArray("Caf\xc3\xa9.mp3") << QString::fromUtf8("Caf\xc3\xa9");
    }
    void listingKeepsNamesThatAreNotUtf8()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, title);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The folder is kept as bytes so that the raw name can be appended without passing through
        // QString.
        const QByteArray folder = QFile::encodeName(dir.path()) + '/';
        // QTemporaryDir does not see such names, so the test takes the file away itself.
        const auto removeFixture = qScopeGuard([&] { ::unlink((folder + name).constData()); });
        {
            // Made with the raw bytes: Qt's own file names cannot carry them.
            FILE *f = std::fopen((folder + name).constData(), "wb");
            QVERIFY(f);
            std::fputs("recording", f);
            std::fclose(f);
        }
        // An ordinary neighbour shows that the odd name neither hides other files nor is mixed up
        // with them.
        touch(dir.path() + "/Zulu.mp3");

        const QList<TRecording> found = listRecordings(dir.path() + "/");
        QCOMPARE(found.size(), 2);
        // Where the odd title sorts relative to "Zulu" is not under test, so the row is looked up.
        const int row = found.at(0).title == "Zulu" ? 1 : 0;
        QCOMPARE(found.at(row).title, title);
        // The title has lost the original bytes, so the path must match byte for byte to reach the
        // file.
        QCOMPARE(found.at(row).nativePath(), folder + name);
        QVERIFY(isRecordingFile(found.at(row).nativePath()));

        TRecordingList list;
        list.setRecordings(found);
        QCOMPARE(list.title(row), title);
        QCOMPARE(list.file(row), folder + name);
        FILE *f = std::fopen(list.file(row).constData(), "rb");
        QVERIFY(f);
        // Reading at most 15 bytes into a zero-filled buffer of 16 keeps the text terminated;
        // "recording" takes 9.
        char content[16] = {};
        QCOMPARE(std::fread(content, 1, sizeof content - 1, f), size_t(9));
        std::fclose(f);
        QCOMPARE(QByteArray(content), QByteArray("recording"));
    }

    void listingSortsNaturally()
    {
        QTemporaryDir dir;
        const QString d = dir.path() + QLatin1Char('/');
        for (const char *name : {"Lesson 10.mp3", "lesson 2.mp3", "Lesson 1.mp3", "basics.mp3", "Lesson 2.mp3",
                                 "Lesson 02b.mp3", "Lesson 9.mp3", "Zulu.mp3"})
            touch(d + name);
        QStringList titles;
        for (const TRecording &r : listRecordings(d))
            titles << r.title;
        // Digits compare as numbers, so 9 precedes 10, and "02b" counts as 2 followed by a letter,
        // which puts it after both plain 2s. Names that differ only in case stay separate entries,
        // the capital first.
        QCOMPARE(titles, (QStringList{"basics", "Lesson 1", "Lesson 2", "lesson 2", "Lesson 02b", "Lesson 9",
                                      "Lesson 10", "Zulu"}));
    }

    void missingOrEmptyFolderListsNothing()
    {
        QTemporaryDir dir;
        QVERIFY(listRecordings(dir.path() + "/").isEmpty());
        // A folder that does not exist gives the same empty list as an empty one, so callers need
        // no check beforehand.
        QVERIFY(listRecordings(dir.path() + "/does not exist/").isEmpty());
    }

    void checkAllIsOneChange()
    {
        TRecordingList list;
        list.setRecordings({{"a", "/a.mp3"}, {"b", "/b.mp3"}, {"a", "/a2.mp3"}});
        QCOMPARE(list.count(), 3); // duplicates are allowed
        // The spy is attached after the list is filled, so it counts only what the check marks
        // cause.
        QSignalSpy changes(&list, &QAbstractItemModel::dataChanged);
        list.setAllChecked(true);
        // Three rows change but one dataChanged covers them, so a view updates once rather than
        // per row.
        QCOMPARE(changes.count(), 1);
        for (int i = 0; i < list.count(); ++i)
            QVERIFY(list.IsItemChecked(i));
        list.setAllChecked(false);
        for (int i = 0; i < list.count(); ++i)
            QVERIFY(!list.IsItemChecked(i));
    }

    void toggleActsOnTheSelectedItemOnly()
    {
        TRecordingList list;
        list.setRecordings({{"a", "/a.mp3"}, {"b", "/b.mp3"}});
        list.toggleSelected(); // nothing selected: nothing happens
        QVERIFY(!list.IsItemChecked(0) && !list.IsItemChecked(1));
        list.selectRow(1);
        list.toggleSelected();
        QVERIFY(!list.IsItemChecked(0) && list.IsItemChecked(1));
        // A greyed item is not "checked", so a toggle makes it checked.
        list.setData(list.index(1), Qt::PartiallyChecked, Qt::CheckStateRole);
        QVERIFY(!list.IsItemChecked(1));
        list.toggleSelected();
        QVERIFY(list.IsItemChecked(1));
        // New content is unchecked and unselected.
        list.setRecordings({{"c", "/c.mp3"}});
        // Row 1 was selected and checked before the new content came in; -1 stands for no
        // selection.
        QCOMPARE(list.selectedRow(), -1);
        QVERIFY(!list.IsItemChecked(0));
    }
};

QTEST_GUILESS_MAIN(TestCatalogue)
#include "test_catalogue.moc"
