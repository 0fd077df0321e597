#pragma once

#include "playback/recordinglist.h"
#include "ui/u_main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

// The course the main-window tests list: two Misc lessons, an area in natural order with a title
// full of mark-up characters, an upper-case extension, a forty-lesson area, and no Glareshield.
class TMainWindowCourse
{
public:
    // False when a file of the course could not be written.
    bool make()
    {
        if (!m_dir.isValid())
            return false;
        QStringList files = {"Recordings/Misc/Welcome.mp3",
                             "Recordings/Misc/How to Use.mp3",
                             "Recordings/Aft Overhead Panel/Lesson 10.mp3",
                             "Recordings/Aft Overhead Panel/Lesson 2.mp3",
                             "Recordings/Aft Overhead Panel/<i>Odd &amp; Title.mp3",
                             "Recordings/Center Console Panel/Radios.MP3"};
        for (int i = 1; i <= 40; ++i)
            files << QString("Recordings/Forward Overhead Panel/Step %1.mp3").arg(i, 2, 10, QChar('0'));
        for (const QString &relative : files) {
            const QString path = m_dir.path() + QLatin1Char('/') + relative;
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write("x") != 1)
                return false;
        }
        return true;
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// The titles the window's list shows, top to bottom.
inline QStringList titles(const TfrmMain &w)
{
    QStringList out;
    for (int i = 0; i < w.recordings()->count(); ++i)
        out << w.recordings()->title(i);
    return out;
}
