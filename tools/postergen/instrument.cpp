// The main instrument panel under the glareshield: flight displays, engine displays,
// standby instruments, landing gear and clocks, with the mode control panel above.
#include "scene.h"
#include "scenebuild.h"

#include <QHash>

using namespace Build;

namespace {

constexpr TTone A = TTone::Amber;
constexpr TTone G = TTone::Green;
constexpr TTone R = TTone::Red;
constexpr TTone W = TTone::White;

constexpr double kGlareTop = 180;
constexpr double kGlareHeight = 1300;
constexpr double kMainTop = 1560;

// Places c at poster coordinates (x, y) inside panel p.
void put(TPanel &p, TControl c, double x, double y)
{
    c.pos = QPointF(x - p.rect.left(), y - p.rect.top());
    p.controls.append(c);
}

// c with its fine print at px pixels.
TControl Sized(TControl c, double px)
{
    c.value = px;
    return c;
}

// A numbered study callout: badge at (bx, by), leader to (tx, ty), poster coordinates.
void callout(TPanel &p, int number, double bx, double by, double tx, double ty)
{
    const QPointF o = p.rect.topLeft();
    p.controls.append(Callout(number, QPointF(bx, by) - o, QPointF(tx, ty) - o));
}

TPanel EfisPanel(double x, bool captain)
{
    TPanel p = Panel({}, x, kGlareTop + 90, 2300, 1120);
    const QString side = captain ? "L" : "R";
    TControl mins = Rotary("MINS", {"RADIO", "BARO"}, 1);
    mins.flag = 1;
    TControl baro = Rotary("BARO", {"IN", "HPA"}, 0);
    baro.flag = 1;
    const QSizeF small(130, 96);
    Row(p, 400,
        {mins, Button({"RST"}, 0, W, W, {}, small), Button({"FPV"}, 0, W, W, {}, small),
         Button({"MTRS"}, 0, W, W, {}, small), baro, Toggle("VOR/ADF " + side, {"VOR", "OFF", "ADF"}, 0)});
    const QSizeF key(140, 100);
    Row(p, 840,
        {Wide(Rotary("MODE", {"APP", "VOR", "MAP", "PLN"}, 2), 1.6), Button({"WXR"}, 1, G, W, {}, key),
         Button({"STA"}, 0, W, W, {}, key), Button({"WPT"}, 0, W, W, {}, key), Button({"ARPT"}, 1, G, W, {}, key),
         Button({"DATA"}, 0, W, W, {}, key), Button({"POS"}, 0, W, W, {}, key), Button({"TERR"}, 0, W, W, {}, key),
         Wide(Rotary("RANGE NM", {"5", "10", "20", "40", "80", "160", "320", "640"}, 2), 1.6)});
    p.controls.append(At(Text({captain ? "EFIS CONTROL · CAPTAIN" : "EFIS CONTROL · FIRST OFFICER"}, 30), 1150, 1060));
    return p;
}

TPanel ModeControl(double x)
{
    TPanel p = Panel("MODE CONTROL", x, kGlareTop + 90, 5340, 1120);
    Row(p, 440,
        {Digits("COURSE", "275", A, {}, 110), Toggle("A/T ARM", {"ARM", "OFF"}, 0),
         Digits("IAS/MACH", "250", A, {}, 110), Digits("HEADING", "280", A, {}, 110),
         Wide(Digits("ALTITUDE", "12000", A, {}, 110), 1.3), Wide(Digits("VERT SPEED", "-1200", A, {}, 110), 1.3),
         Toggle("F/D", {"ON", "OFF"}, 0), Digits("COURSE", "275", A, {}, 110)});
    // A setting knob under each readout.
    const QList<TControl> readouts = p.controls;
    for (const TControl &c : readouts) {
        if (c.kind != TKind::Digits)
            continue;
        static const QHash<QString, QString> names = {
            {"COURSE", "CRS"}, {"IAS/MACH", "SPD"}, {"HEADING", "HDG"}, {"ALTITUDE", "ALT"}, {"VERT SPEED", "V/S"}};
        p.controls.append(At(Item(TKind::Brightness, names.value(c.label), {100, 100}), c.pos.x(), 690));
    }
    const QSizeF key(170, 112);
    Row(p, 960,
        {Button({"N1"}, 0, G, W, {}, key), Button({"SPEED"}, 1, G, W, {}, key), Button({"VNAV"}, 1, G, W, {}, key),
         Button({"LVL CHG"}, 0, G, W, {}, key), Button({"HDG SEL"}, 0, G, W, {}, key),
         Button({"LNAV"}, 1, G, W, {}, key), Button({"VOR LOC"}, 0, G, W, {}, key), Button({"APP"}, 0, G, W, {}, key),
         Button({"ALT HOLD"}, 0, G, W, {}, key), Button({"V/S"}, 0, G, W, {}, key), Button({"CMD A"}, 1, G, W, {}, key),
         Button({"CMD B"}, 0, G, W, {}, key), Button({"CWS A"}, 0, G, W, {}, key),
         Button({"CWS B"}, 0, G, W, {}, key)});
    return p;
}

TPanel MasterLights(double x, bool captain)
{
    TPanel p = Panel({}, x, kGlareTop + 90, 640, 1120);
    p.dark = true;
    Row(p, 250, {Button({"FIRE", "WARN"}, 0, R, R, {}, {230, 170})});
    Row(p, 520, {Button({"MASTER", "CAUTION"}, 0, A, A, {}, {230, 170})});
    const QSizeF lp(250, 74);
    const QStringList names = captain ? QStringList{"FLT CONT", "IRS", "FUEL", "ELEC", "APU", "OVHT/DET"}
                                      : QStringList{"ANTI-ICE", "HYD", "DOORS", "ENG", "OVERHEAD", "AIR COND"};
    for (int i = 0; i < 3; ++i)
        Row(p, 770 + i * 100, {Light({names[i * 2]}, false, A, lp), Light({names[i * 2 + 1]}, false, A, lp)}, 40, 600);
    return p;
}

} // namespace

TPosterScene InstrumentPoster()
{
    TPosterScene poster;
    poster.fileName = QStringLiteral("Instrument.jpg");
    poster.title = QStringLiteral("INSTRUMENT PANEL — STUDY POSTER");
    poster.sheet = QStringLiteral("2 OF 3");
    poster.view = QStringLiteral("LOOKING FORWARD FROM THE PILOTS' SEATS");

    // Glareshield with the autoflight and display controls.
    TPanel glare = Panel({}, 180, kGlareTop, 11640, kGlareHeight);
    glare.dark = true;
    poster.panels.append(glare);
    poster.panels.append(MasterLights(260, true));
    poster.panels.append(EfisPanel(960, true));
    poster.panels.append(ModeControl(3330));
    poster.panels.append(EfisPanel(8740, false));
    poster.panels.append(MasterLights(11100, false));

    TPanel main = Panel({}, 180, kMainTop, 11640, 6820 - kMainTop);
    const double dy = 2620; // display centre line
    const QSizeF du(1650, 1650);
    put(main, Item(TKind::Pfd, "CAPT PFD", du), 1200, dy);
    put(main, Item(TKind::Nd, "CAPT ND", du), 2950, dy);
    put(main, Item(TKind::EngineDisplay, "UPPER CENTER", du), 6000, dy);
    put(main, Item(TKind::Nd, "F/O ND", du), 9050, dy);
    put(main, Item(TKind::Pfd, "F/O PFD", du), 10800, dy);
    const QSizeF stby(560, 560);
    put(main, Item(TKind::StbyAirspeed, "STBY AIRSPEED", stby), 4475, dy - 640);
    put(main, Item(TKind::StbyAttitude, "STBY ATTITUDE", stby), 4475, dy);
    put(main, Item(TKind::StbyAltimeter, "STBY ALTIMETER", stby), 4475, dy + 640);

    // Landing gear column.
    const QSizeF gl(220, 90);
    for (int i = 0; i < 3; ++i) {
        const double x = 7525 + (i - 1) * 300;
        const QString name = QStringList{"LEFT", "NOSE", "RIGHT"}[i];
        put(main, Light({name, "GEAR"}, false, R, gl), x, 1900);
        put(main, Light({name, "GEAR"}, true, G, gl), x, 2050);
    }
    put(main, Text({"RED: IN TRANSIT · GREEN: DOWN AND LOCKED"}, 22), 7525, 2170);
    TControl gear = Item(TKind::GearLever, "LANDING GEAR", {760, 1150});
    gear.state = 2;
    put(main, gear, 7525, 2860);
    put(main, Guarded("GEAR INHIBIT", {"INHIBIT", "NORMAL"}, 1), 7250, 3820);
    put(main, Guarded("FLAP INHIBIT", {"INHIBIT", "NORMAL"}, 1), 7800, 3820);

    // Below the captain's displays.
    put(main, Item(TKind::Clock, "CLOCK", {560, 560}), 700, 4200);
    const QSizeF ln(260, 100);
    put(main, Button({"BELOW", "G/S"}, 0, A, A, "P-INHIBIT", {220, 150}), 1450, 3850);
    put(main, Light({"SPEED BRAKE", "ARMED"}, false, G, ln), 1900, 3830);
    put(main, Light({"SPEED BRAKE", "DO NOT ARM"}, false, A, ln), 2250, 3830);
    put(main, Light({"STAB OUT", "OF TRIM"}, false, A, ln), 2600, 3830);
    put(main, Light({"TAKEOFF", "CONFIG"}, false, R, ln), 2950, 3830);
    put(main, Light({"CABIN", "ALTITUDE"}, false, R, ln), 3300, 3830);
    put(main, Rotary("MAIN PANEL DU", {"OUTBD PFD", "NORM", "ENG PRI", "PFD", "MFD"}, 1), 1850, 4450);
    put(main, Rotary("LOWER DU", {"ENG PRI", "NORM", "ND"}, 1), 2800, 4450);
    put(main, Dimmer("OUTBD DU", 0.8), 1500, 5300);
    put(main, Dimmer("INBD DU", 0.8), 2000, 5300);
    put(main, Dimmer("UPPER DU", 0.7), 2500, 5300);
    put(main, Dimmer("LOWER DU", 0.7), 3000, 5300);
    put(main, Item(TKind::Compass, "STBY COMPASS", {600, 420}), 4475, 3900);
    put(main,
        Placard("STANDBY INSTRUMENTS",
                {"Powered from the battery bus.", "Cross-check against both PFDs", "after any display failure."},
                {620, 210}),
        4475, 4520);
    put(main, Rotary("N1 SET", {"2", "1", "AUTO", "BOTH"}, 2), 4000, 5350);
    put(main, Rotary("SPD REF", {"V1", "VR", "WT", "VREF", "B", "SET"}, 3), 4900, 5350);

    // Centre: the lower display, brakes and autobrake.
    put(main, Item(TKind::SystemDisplay, "LOWER CENTER", {1450, 1450}), 6000, 4330);
    put(main, Rotary("AUTO BRAKE", {"RTO", "OFF", "DISARM", "1", "2", "3", "MAX"}, 1), 5500, 5600);
    put(main, Light({"AUTO BRAKE", "DISARM"}, false, A, {260, 100}), 6150, 5450);
    put(main, Light({"ANTISKID", "INOP"}, false, A, {260, 100}), 6150, 5640);
    put(main, Gauge("BRAKE PRESS", "PSI x 1000", 0, 4, 3.0, {"0", "1", "2", "3", "4"}, {{0, 1, A}}, 420), 6750, 5560);
    put(main, Toggle("FUEL FLOW", {"RESET", "RATE", "USED"}, 1), 5500, 6380);
    put(main, DualGauge("FLAP POSITION", "DEGREES", 0, 40, 5, 5, {"0", "10", "20", "30", "40"}, {}, 420), 6500, 6300);

    // Below the first officer's displays, mirrored.
    put(main, Item(TKind::Clock, "CLOCK", {560, 560}), 11300, 4200);
    put(main, Button({"BELOW", "G/S"}, 0, A, A, "P-INHIBIT", {220, 150}), 10550, 3850);
    put(main, Light({"SPEED BRAKE", "ARMED"}, false, G, ln), 10100, 3830);
    put(main, Light({"SPEED BRAKE", "DO NOT ARM"}, false, A, ln), 9750, 3830);
    put(main, Light({"STAB OUT", "OF TRIM"}, false, A, ln), 9400, 3830);
    put(main, Light({"TAKEOFF", "CONFIG"}, false, R, ln), 9050, 3830);
    put(main, Light({"GPWS", "INOP"}, false, A, ln), 8700, 3830);
    put(main, Rotary("MAIN PANEL DU", {"OUTBD PFD", "NORM", "ENG PRI", "PFD", "MFD"}, 1), 10150, 4450);
    put(main, Rotary("LOWER DU", {"ENG PRI", "NORM", "ND"}, 1), 9200, 4450);
    put(main, Dimmer("OUTBD DU", 0.8), 10500, 5300);
    put(main, Dimmer("INBD DU", 0.8), 10000, 5300);
    put(main, Toggle("GPWS TEST", {"TEST", "OFF"}, 1), 9400, 5300);
    put(main, Guarded("TERR INHIBIT", {"INHIBIT", "NORMAL"}, 1), 8700, 5350);

    // Instrument transfer switches along the bottom edge.
    const QStringList transfer = {"FMC", "NAV", "IRS", "DISPLAYS"};
    for (int i = 0; i < transfer.size(); ++i) {
        put(main, Scaled(Toggle(transfer[i], {"BOTH ON 1", "NORMAL", "BOTH ON 2"}, 1), 1.2), 1100 + i * 700, 6330);
        put(main, Scaled(Toggle(transfer[i], {"BOTH ON 1", "NORMAL", "BOTH ON 2"}, 1), 1.2), 8800 + i * 700, 6330);
    }
    put(main, Heading("INSTRUMENT TRANSFER · CAPTAIN", 2600), 2150, 5850);
    put(main, Heading("INSTRUMENT TRANSFER · FIRST OFFICER", 2600), 9850, 5850);

    // Limitation placards.
    put(main,
        Sized(Placard("AIRSPEED LIMITS",
                      {"VMO 340 KT  ·  MMO 0.82", "GEAR EXTEND 270 KT / 0.82 M  ·  RETRACT 235 KT",
                       "GEAR EXTENDED 320 KT / 0.82 M", "MAX OPERATING ALTITUDE 41 000 FT",
                       "TURBULENT AIR PENETRATION 280 KT / 0.76 M"},
                      {1000, 330}, TTone::White),
              29),
        4475, 6280);
    put(main,
        Sized(Placard("ENGINE LIMITS",
                      {"N1 104 %  ·  N2 105 %", "EGT TAKE-OFF 950 °C (5 MIN)", "EGT MAX CONTINUOUS 925 °C",
                       "OIL PRESSURE MIN 13 PSI  ·  OIL TEMP MAX 155 °C"},
                      {1000, 290}),
              29),
        7700, 5450);
    put(main,
        Sized(Placard("COMPASS CORRECTION",
                      {"FOR      N    030   060    E    120   150", "STEER  359  031   061   091  121   152",
                       "FOR      S    210   240    W   300   330", "STEER  181  211   240   269  299   329",
                       "CALIBRATED WITH RADIOS AND WINDOW HEAT ON"},
                      {1000, 330}, TTone::White),
              29),
        7700, 6280);

    // Study callouts on the captain's displays.
    callout(main, 1, 500, 3560, 600, 2400);
    callout(main, 2, 1100, 3560, 1150, 2700);
    callout(main, 3, 1700, 3560, 1800, 2500);
    callout(main, 4, 2300, 3560, 1600, 1920);
    callout(main, 5, 2500, 3560, 2900, 2200);
    callout(main, 6, 3650, 3560, 3350, 2900);
    callout(main, 7, 5200, 3560, 5600, 2300);
    callout(main, 8, 7050, 3560, 7525, 2900);
    poster.panels.append(main);

    poster.notes = {
        "Speed tape: the magenta bug and readout above the tape show the speed selected on the mode control panel.",
        "Attitude: the fixed aircraft symbol sits on the magenta flight director bars when the pilot follows guidance.",
        "Altitude tape: the readout box shows current altitude; the magenta figure above is the selected altitude.",
        "Flight mode annunciations: autothrottle, roll and pitch modes. A green box appears around a mode for ten "
        "seconds after it changes.",
        "Map mode: the magenta line is the active leg; the magenta star ahead is the active waypoint.",
        "Weather returns and traffic share the map; range rings follow the RANGE selector on the glareshield.",
        "Primary engine indications: N1 and EGT dials with digital readouts; red radials mark the limits.",
        "Landing gear: three green = down and locked. Move the lever to OFF after retraction to remove hydraulic "
        "pressure.",
    };
    return poster;
}
