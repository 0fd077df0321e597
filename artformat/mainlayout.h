#pragma once

// The main window's geometry, fonts and colours in one place: the window places its hot zones,
// panels and labels by this table, and the art generator paints the background around the same
// rectangles. Positions are in logical pixels of the window's client area (of the conditions
// screen for the zones on it).

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <string_view>

namespace mainlayout {

constexpr QSize kClientSize(840, 620);
constexpr QColor kWindowColour(0x60, 0x60, 0x60);

// A hot zone: its object name, the label a screen reader announces, its rectangle and the text
// painted on its art ('\n' between lines; the label itself when empty).
struct TZone
{
    std::string_view name;
    std::string_view label;
    QRect rect;
    std::string_view painted = {};

    QString objectName() const { return QString::fromLatin1(name.data(), qsizetype(name.size())); }
    QString accessibleLabel() const { return QString::fromLatin1(label.data(), qsizetype(label.size())); }
    QStringList paintedLines() const
    {
        const std::string_view text = painted.empty() ? label : painted;
        return QString::fromLatin1(text.data(), qsizetype(text.size())).split(QLatin1Char('\n'));
    }
};

// The six recording areas, in the order of the area table.
constexpr TZone kCategoryZones[6] = {
    {"btnMisc", "Misc", QRect(31, 80, 150, 55)},
    {"btnAFTOverhead", "AFT Overhead", QRect(31, 146, 150, 55)},
    {"btnFWDOverhead", "FWD Overhead", QRect(31, 212, 150, 55)},
    {"btnGlareshield", "Glareshield", QRect(31, 279, 150, 55)},
    {"btnMainInstrument", "Main Instrument", QRect(31, 345, 150, 55)},
    {"btnCenterConsole", "Center Console", QRect(31, 412, 150, 55)},
};

// The three posters, in the order of the poster table.
constexpr TZone kPosterZones[3] = {
    {"btnOverheadImage", "Overhead Panel Poster", QRect(469, 20, 110, 40), "Overhead\nPanel Poster"},
    {"btnMainInstrumentImage", "Main Instrument Panel Poster", QRect(585, 20, 110, 40),
     "Main Instrument\nPanel Poster"},
    {"btnCenterConsoleImage", "Center Console Panel Poster", QRect(701, 20, 110, 40), "Center Console\nPanel Poster"},
};

// The row of buttons along the bottom edge.
constexpr TZone kWebsiteZone{"btnWebsite", "Tarnvale Home", QRect(192, 561, 120, 40)};
constexpr TZone kSupportZone{"btnSupport", "Support", QRect(315, 561, 120, 40)};
constexpr TZone kUpdatesZone{"btnUpdates", "Check Updates", QRect(441, 562, 120, 40)};
constexpr TZone kPiracyZone{"btnPiracy", "Report Piracy", QRect(565, 561, 120, 40)};
constexpr TZone kCloseZone{"btnClose", "Exit", QRect(690, 561, 120, 40)};
constexpr TZone kBottomZones[5] = {kWebsiteZone, kSupportZone, kUpdatesZone, kPiracyZone, kCloseZone};

// The check-mark strip under the list.
constexpr TZone kSelectAllZone{"btnSelectAll", "Select All", QRect(202, 488, 85, 25)};
constexpr TZone kDeselectAllZone{"btnDeselectAll", "Deselect All", QRect(294, 488, 100, 25)};

// The transport buttons: their icons are 32 x 32, drawn with a faint reflection below.
constexpr int kTransportIconSize = 32;
constexpr TZone kPlayZone{"btnPlay", "Play", QRect(447, 483, 32, 32)};
constexpr TZone kPauseZone{"btnPause", "Pause", QRect(484, 483, 32, 32)};
constexpr TZone kStopZone{"btnStop", "Stop", QRect(521, 483, 32, 32)};

// On the conditions screen.
constexpr TZone kDisagreeZone{"btnDisagree", "Disagree", QRect(295, 441, 120, 40)};
constexpr TZone kAgreeZone{"btnAgree", "Agree", QRect(425, 441, 120, 40)};

// Controls and labels of the main face.
constexpr QRect kListRect(201, 90, 600, 368);
constexpr QRect kVolumeRect(650, 490, 143, 20);
constexpr QRect kStatusRect(204, 534, 590, 13);
constexpr QRect kCopyrightRect(31, 544, 151, 56);
// The progress line along the bottom of the status strip: it paints its 3-pixel line at its
// bottom edge, under the status text; the rest of its height widens the click target.
constexpr QRect kProgressRect(204, 544, 590, 8);
// Labels of the conditions screen.
constexpr QRect kIntroRect(80, 46, 695, 394);
constexpr QRect kNewsRect(80, 526, 710, 68);

// Painted only: the frames the art draws around the controls above.
constexpr QRect kListPanelRect(193, 82, 616, 384);
constexpr QRect kControlStripRect(193, 476, 616, 47);
constexpr QRect kVolumeWellRect(646, 486, 152, 29);
constexpr QRect kStatusStripRect(196, 528, 609, 25);

// Colours.
constexpr QColor kListColour(0xC8, 0xC8, 0xC8);
constexpr QColor kListTextColour(0x3C, 0x3C, 0x3C);
constexpr QColor kVolumeColour(0x26, 0x26, 0x28);
constexpr QColor kConditionsColour(0x48, 0x48, 0x48);
constexpr QColor kLabelColour(0xFF, 0xFF, 0xFF);
constexpr QColor kNewsLinkColour(0x9A, 0xB8, 0xFC);

// The fonts of the window, by the face they were designed in; where that face is not installed
// one of similar metrics stands in.
enum class TFace {
    Tahoma,
    SegoeUI,
    TahomaNarrow
};
struct TFontSpec
{
    TFace face;
    int pixelSize;
    bool bold = false;
};

constexpr TFontSpec kWindowFont{TFace::Tahoma, 11};
constexpr TFontSpec kStatusFont{TFace::Tahoma, 11};
constexpr TFontSpec kCopyrightFont{TFace::Tahoma, 11};
constexpr TFontSpec kConditionsFont{TFace::Tahoma, 11, true};
constexpr TFontSpec kIntroFont{TFace::SegoeUI, 12, true};
constexpr TFontSpec kNewsFont{TFace::SegoeUI, 12, true};
constexpr TFontSpec kListFont{TFace::SegoeUI, 12, true};
// The piracy text just fits its popup in Tahoma; in a wider face the popup sets it smaller.
constexpr TFontSpec kPopupFont{TFace::TahomaNarrow, 11};

inline QFont makeFont(const TFontSpec &spec)
{
    QStringList families;
    switch (spec.face) {
    case TFace::Tahoma:
        families = {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")};
        break;
    case TFace::SegoeUI:
        families = {QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans")};
        break;
    case TFace::TahomaNarrow:
        families = {QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")};
        break;
    }
    QFont f(families);
    f.setPixelSize(spec.pixelSize);
    f.setBold(spec.bold);
    return f;
}

} // namespace mainlayout
