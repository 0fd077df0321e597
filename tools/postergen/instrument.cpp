// The main instrument panel under the glareshield: flight displays, engine displays,
// standby instruments, landing gear and clocks, with the mode control panel above.
#include "tools/postergen/scene.h"
#include "tools/postergen/scenebuild.h"

#include <QHash>

using namespace Build;

namespace {

constexpr TTone A = TTone::Amber;
constexpr TTone G = TTone::Green;
constexpr TTone R = TTone::Red;
constexpr TTone W = TTone::White;

// The glareshield covers y 180 to 1480 and the main panel starts at 1560, a gap of 80. A new
// height or top has to keep the two from overlapping.
constexpr double kGlareTop = 180;
constexpr double kGlareHeight = 1300;
constexpr double kMainTop = 1560;

// Places c at poster coordinates (x, y) inside panel p.
void put(TPanel &p, TControl c, double x, double y)
{
    // Positions are stored relative to the panel's corner. In a panel whose rect starts at (180,
    // 1560), a control placed at (7525, 2860) is stored as (7345, 1300). c is a copy, so changes
    // made to the caller's control after this call have no effect on the panel.
    c.pos = QPointF(x - p.rect.left(), y - p.rect.top());
    p.controls.append(c);
}

// c with its fine print at px pixels.
TControl sized(TControl c, double px)
{
    // The size travels in value, the field that other controls use for a reading such as a thrust
    // lever position, so this suits only controls that carry no reading of their own.
    c.value = px;
    return c;
}

// A numbered study callout: badge at (bx, by), leader to (tx, ty), poster coordinates.
void addCallout(TPanel &p, int number, double bx, double by, double tx, double ty)
{
    const QPointF o = p.rect.topLeft();
    p.controls.append(callout(number, QPointF(bx, by) - o, QPointF(tx, ty) - o));
}

TPanel efisPanel(double x, bool captain)
{
    TPanel p = panel({}, x, kGlareTop + 90, 2300, 1120);
    const QString side = captain ? "L" : "R";
    TControl mins = rotary("MINS", {"RADIO", "BARO"}, 1);
    mins.flag = 1;
    TControl baro = rotary("BARO", {"IN", "HPA"}, 0);
    baro.flag = 1;
    const QSizeF small(130, 96);
    row(p, 400,
        {mins, button({"RST"}, 0, W, W, {}, small), button({"FPV"}, 0, W, W, {}, small),
         button({"MTRS"}, 0, W, W, {}, small), baro, toggle("VOR/ADF " + side, {"VOR", "OFF", "ADF"}, 0)});
    const QSizeF key(140, 100);
    row(p, 840,
        {wide(rotary("MODE", {"APP", "VOR", "MAP", "PLN"}, 2), 1.6), button({"WXR"}, 1, G, W, {}, key),
         button({"STA"}, 0, W, W, {}, key), button({"WPT"}, 0, W, W, {}, key), button({"ARPT"}, 1, G, W, {}, key),
         button({"DATA"}, 0, W, W, {}, key), button({"POS"}, 0, W, W, {}, key), button({"TERR"}, 0, W, W, {}, key),
         wide(rotary("RANGE NM", {"5", "10", "20", "40", "80", "160", "320", "640"}, 2), 1.6)});
    p.controls.append(at(text({captain ? "EFIS CONTROL · CAPTAIN" : "EFIS CONTROL · FIRST OFFICER"}, 30), 1150, 1060));
    return p;
}

TPanel modeControl(double x)
{
    TPanel p = panel("MODE CONTROL", x, kGlareTop + 90, 5340, 1120);
    row(p, 440,
        {digits("COURSE", "275", A, {}, 110), toggle("A/T ARM", {"ARM", "OFF"}, 0),
         digits("IAS/MACH", "250", A, {}, 110), digits("HEADING", "280", A, {}, 110),
         wide(digits("ALTITUDE", "12000", A, {}, 110), 1.3), wide(digits("VERT SPEED", "-1200", A, {}, 110), 1.3),
         toggle("F/D", {"ON", "OFF"}, 0), digits("COURSE", "275", A, {}, 110)});
    // A setting knob under each readout.
    const QList<TControl> readouts = p.controls;
    // Walks a copy because the body appends to p.controls, which would invalidate the iterators of
    // a loop over that list itself. The copy is taken before the key row is added, so it holds
    // just the readouts and toggles of the first row.
    for (const TControl &c : readouts) {
        if (c.kind != TKind::Digits)
            continue;
        // Keyed by the readout's label, so both COURSE windows share CRS. A label without an entry
        // yields an empty string, so a readout added or renamed above needs its entry here for its
        // knob to carry a name.
        static const QHash<QString, QString> names = {
            {"COURSE", "CRS"}, {"IAS/MACH", "SPD"}, {"HEADING", "HDG"}, {"ALTITUDE", "ALT"}, {"VERT SPEED", "V/S"}};
        // Takes the x that row() gave the readout, so a knob stays under its window when widths or
        // order in the first row change; 690 falls between the rows at 440 and 960.
        p.controls.append(at(item(TKind::Brightness, names.value(c.label), {100, 100}), c.pos.x(), 690));
    }
    const QSizeF key(170, 112);
    row(p, 960,
        {button({"N1"}, 0, G, W, {}, key), button({"SPEED"}, 1, G, W, {}, key), button({"VNAV"}, 1, G, W, {}, key),
         button({"LVL CHG"}, 0, G, W, {}, key), button({"HDG SEL"}, 0, G, W, {}, key),
         button({"LNAV"}, 1, G, W, {}, key), button({"VOR LOC"}, 0, G, W, {}, key), button({"APP"}, 0, G, W, {}, key),
         button({"ALT HOLD"}, 0, G, W, {}, key), button({"V/S"}, 0, G, W, {}, key), button({"CMD A"}, 1, G, W, {}, key),
         button({"CMD B"}, 0, G, W, {}, key), button({"CWS A"}, 0, G, W, {}, key),
         button({"CWS B"}, 0, G, W, {}, key)});
    return p;
}

TPanel masterLights(double x, bool captain)
{
    TPanel p = panel({}, x, kGlareTop + 90, 640, 1120);
    p.dark = true;
    row(p, 250, {button({"FIRE", "WARN"}, 0, R, R, {}, {230, 170})});
    row(p, 520, {button({"MASTER", "CAUTION"}, 0, A, A, {}, {230, 170})});
    const QSizeF lp(250, 74);
    // Six names are needed, taken in pairs from left to right: i = 0 uses entries 0 and 1 at y
    // 770, i = 2 uses entries 4 and 5 at y 970. For the captain the last pair is APU and OVHT/DET.
    const QStringList names = captain ? QStringList{"FLT CONT", "IRS", "FUEL", "ELEC", "APU", "OVHT/DET"}
                                      : QStringList{"ANTI-ICE", "HYD", "DOORS", "ENG", "OVERHEAD", "AIR COND"};
    for (int i = 0; i < 3; ++i)
        row(p, 770 + i * 100, {light({names[i * 2]}, false, A, lp), light({names[i * 2 + 1]}, false, A, lp)}, 40, 600);
    return p;
}

} // namespace

TPosterScene instrumentPoster()
{
    TPosterScene poster;
    poster.fileName = QStringLiteral("Instrument.jpg");
    poster.title = QStringLiteral("INSTRUMENT PANEL — STUDY POSTER");
    poster.sheet = QStringLiteral("2 OF 3");
    poster.view = QStringLiteral("LOOKING FORWARD FROM THE PILOTS' SEATS");

    // Glareshield with the autoflight and display controls.
    TPanel glare = panel({}, 180, kGlareTop, 11640, kGlareHeight);
    glare.dark = true;
    // The glareshield spans x 180 to 11820. The five panels on it run 260 to 900, 960 to 3260,
    // 3330 to 8670, 8740 to 11040 and 11100 to 11740, so widening one means moving its neighbours.
    // append() stores a copy, hence dark is set first.
    poster.panels.append(glare);
    poster.panels.append(masterLights(260, true));
    poster.panels.append(efisPanel(960, true));
    poster.panels.append(modeControl(3330));
    poster.panels.append(efisPanel(8740, false));
    poster.panels.append(masterLights(11100, false));

    TPanel main = panel({}, 180, kMainTop, 11640, 6820 - kMainTop);
    const double dy = 2620; // display centre line
    const QSizeF du(1650, 1650);
    // The large displays share one centre line and mirror about x 6000, the middle of the panel:
    // 1200 pairs with 10800 and 2950 with 9050. At 1650 wide, the captain's two cover 375 to 2025
    // and 2125 to 3775, leaving 100 between them.
    put(main, item(TKind::Pfd, "CAPT PFD", du), 1200, dy);
    put(main, item(TKind::Nd, "CAPT ND", du), 2950, dy);
    put(main, item(TKind::EngineDisplay, "UPPER CENTER", du), 6000, dy);
    put(main, item(TKind::Nd, "F/O ND", du), 9050, dy);
    put(main, item(TKind::Pfd, "F/O PFD", du), 10800, dy);
    const QSizeF stby(560, 560);
    // x 4475 is the middle of the gap between the captain's ND, ending at 3775, and the upper
    // centre display, starting at 5175. The 640 step exceeds the instrument height of 560 by 80,
    // which is the space between neighbours.
    put(main, item(TKind::StbyAirspeed, "STBY AIRSPEED", stby), 4475, dy - 640);
    put(main, item(TKind::StbyAttitude, "STBY ATTITUDE", stby), 4475, dy);
    put(main, item(TKind::StbyAltimeter, "STBY ALTIMETER", stby), 4475, dy + 640);

    // Landing gear column.
    const QSizeF gl(220, 90);
    for (int i = 0; i < 3; ++i) {
        // Gives x 7225, 7525 and 7825, so the NOSE pair stands directly above the lever and the
        // lights, 220 wide, are 80 apart.
        const double x = 7525 + (i - 1) * 300;
        const QString name = QStringList{"LEFT", "NOSE", "RIGHT"}[i];
        put(main, light({name, "GEAR"}, false, R, gl), x, 1900);
        put(main, light({name, "GEAR"}, true, G, gl), x, 2050);
    }
    put(main, text({"RED: IN TRANSIT · GREEN: DOWN AND LOCKED"}, 22), 7525, 2170);
    TControl gear = item(TKind::GearLever, "LANDING GEAR", {760, 1150});
    // Index 2 in gearLever()'s list UP, OFF, DN, in agreement with the green lights above, which
    // get true while the red ones get false. It has to be set before put(), which takes its
    // control by value.
    gear.state = 2;
    put(main, gear, 7525, 2860);
    put(main, guarded("GEAR INHIBIT", {"INHIBIT", "NORMAL"}, 1), 7250, 3820);
    put(main, guarded("FLAP INHIBIT", {"INHIBIT", "NORMAL"}, 1), 7800, 3820);

    // Below the captain's displays.
    put(main, item(TKind::Clock, "CLOCK", {560, 560}), 700, 4200);
    const QSizeF ln(260, 100);
    put(main, button({"BELOW", "G/S"}, 0, A, A, "P-INHIBIT", {220, 150}), 1450, 3850);
    put(main, light({"SPEED BRAKE", "ARMED"}, false, G, ln), 1900, 3830);
    put(main, light({"SPEED BRAKE", "DO NOT ARM"}, false, A, ln), 2250, 3830);
    put(main, light({"STAB OUT", "OF TRIM"}, false, A, ln), 2600, 3830);
    put(main, light({"TAKEOFF", "CONFIG"}, false, R, ln), 2950, 3830);
    put(main, light({"CABIN", "ALTITUDE"}, false, R, ln), 3300, 3830);
    put(main, rotary("MAIN PANEL DU", {"OUTBD PFD", "NORM", "ENG PRI", "PFD", "MFD"}, 1), 1850, 4450);
    put(main, rotary("LOWER DU", {"ENG PRI", "NORM", "ND"}, 1), 2800, 4450);
    put(main, dimmer("OUTBD DU", 0.8), 1500, 5300);
    put(main, dimmer("INBD DU", 0.8), 2000, 5300);
    put(main, dimmer("UPPER DU", 0.7), 2500, 5300);
    put(main, dimmer("LOWER DU", 0.7), 3000, 5300);
    put(main, item(TKind::Compass, "STBY COMPASS", {600, 420}), 4475, 3900);
    put(main,
        placard("STANDBY INSTRUMENTS",
                {"Powered from the battery bus.", "Cross-check against both PFDs", "after any display failure."},
                {620, 210}),
        4475, 4520);
    put(main, rotary("N1 SET", {"2", "1", "AUTO", "BOTH"}, 2), 4000, 5350);
    put(main, rotary("SPD REF", {"V1", "VR", "WT", "VREF", "B", "SET"}, 3), 4900, 5350);

    // Centre: the lower display, brakes and autobrake.
    put(main, item(TKind::SystemDisplay, "LOWER CENTER", {1450, 1450}), 6000, 4330);
    put(main, rotary("AUTO BRAKE", {"RTO", "OFF", "DISARM", "1", "2", "3", "MAX"}, 1), 5500, 5600);
    put(main, light({"AUTO BRAKE", "DISARM"}, false, A, {260, 100}), 6150, 5450);
    put(main, light({"ANTISKID", "INOP"}, false, A, {260, 100}), 6150, 5640);
    put(main, gauge("BRAKE PRESS", "PSI x 1000", 0, 4, 3.0, {"0", "1", "2", "3", "4"}, {{0, 1, A}}, 420), 6750, 5560);
    put(main, toggle("FUEL FLOW", {"RESET", "RATE", "USED"}, 1), 5500, 6380);
    put(main, dualGauge("FLAP POSITION", "DEGREES", 0, 40, 5, 5, {"0", "10", "20", "30", "40"}, {}, 420), 6500, 6300);

    // Below the first officer's displays, mirrored.
    put(main, item(TKind::Clock, "CLOCK", {560, 560}), 11300, 4200);
    put(main, button({"BELOW", "G/S"}, 0, A, A, "P-INHIBIT", {220, 150}), 10550, 3850);
    put(main, light({"SPEED BRAKE", "ARMED"}, false, G, ln), 10100, 3830);
    put(main, light({"SPEED BRAKE", "DO NOT ARM"}, false, A, ln), 9750, 3830);
    put(main, light({"STAB OUT", "OF TRIM"}, false, A, ln), 9400, 3830);
    put(main, light({"TAKEOFF", "CONFIG"}, false, R, ln), 9050, 3830);
    put(main, light({"GPWS", "INOP"}, false, A, ln), 8700, 3830);
    put(main, rotary("MAIN PANEL DU", {"OUTBD PFD", "NORM", "ENG PRI", "PFD", "MFD"}, 1), 10150, 4450);
    put(main, rotary("LOWER DU", {"ENG PRI", "NORM", "ND"}, 1), 9200, 4450);
    put(main, dimmer("OUTBD DU", 0.8), 10500, 5300);
    put(main, dimmer("INBD DU", 0.8), 10000, 5300);
    put(main, toggle("GPWS TEST", {"TEST", "OFF"}, 1), 9400, 5300);
    put(main, guarded("TERR INHIBIT", {"INHIBIT", "NORMAL"}, 1), 8700, 5350);

    // Instrument transfer switches along the bottom edge.
    const QStringList transfer = {"FMC", "NAV", "IRS", "DISPLAYS"};
    // Both groups keep the same left-to-right order instead of mirroring it. The captain's
    // switches land at x 1100 to 3200, the first officer's at 8800 to 10900. The headings below
    // sit at the midpoints, 2150 and 9850, so a fifth switch would mean moving them too.
    for (int i = 0; i < transfer.size(); ++i) {
        put(main, scaled(toggle(transfer[i], {"BOTH ON 1", "NORMAL", "BOTH ON 2"}, 1), 1.2), 1100 + i * 700, 6330);
        put(main, scaled(toggle(transfer[i], {"BOTH ON 1", "NORMAL", "BOTH ON 2"}, 1), 1.2), 8800 + i * 700, 6330);
    }
    put(main, heading("INSTRUMENT TRANSFER · CAPTAIN", 2600), 2150, 5850);
    put(main, heading("INSTRUMENT TRANSFER · FIRST OFFICER", 2600), 9850, 5850);

    // Limitation placards.
    put(main,
        sized(placard("AIRSPEED LIMITS",
                      {"VMO 340 KT  ·  MMO 0.82", "GEAR EXTEND 270 KT / 0.82 M  ·  RETRACT 235 KT",
                       "GEAR EXTENDED 320 KT / 0.82 M", "MAX OPERATING ALTITUDE 41 000 FT",
                       "TURBULENT AIR PENETRATION 280 KT / 0.76 M"},
                      {1000, 330}, TTone::White),
              29),
        4475, 6280);
    put(main,
        sized(placard("ENGINE LIMITS",
                      {"N1 104 %  ·  N2 105 %", "EGT TAKE-OFF 950 °C (5 MIN)", "EGT MAX CONTINUOUS 925 °C",
                       "OIL PRESSURE MIN 13 PSI  ·  OIL TEMP MAX 155 °C"},
                      {1000, 290}),
              29),
        7700, 5450);
    // FOR and STEER entries pair up only by their spacing, so an edit has to keep the columns in
    // step: 060 on the first line belongs to 061 on the second.
    put(main,
        sized(placard("COMPASS CORRECTION",
                      {"FOR      N    030   060    E    120   150", "STEER  359  031   061   091  121   152",
                       "FOR      S    210   240    W   300   330", "STEER  181  211   240   269  299   329",
                       "CALIBRATED WITH RADIOS AND WINDOW HEAT ON"},
                      {1000, 330}, TTone::White),
              29),
        7700, 6280);

    // Study callouts on the captain's displays.
    addCallout(main, 1, 500, 3560, 600, 2400);
    // Badge numbers follow the order of poster.notes below: 4 belongs to the fourth note, on
    // flight mode annunciations. The badges stand at y 3560, just under the displays' lower edge
    // at 3445; 7 and 8 lead to the upper centre display and the gear lever.
    addCallout(main, 2, 1100, 3560, 1150, 2700);
    addCallout(main, 3, 1700, 3560, 1800, 2500);
    addCallout(main, 4, 2300, 3560, 1600, 1920);
    addCallout(main, 5, 2500, 3560, 2900, 2200);
    addCallout(main, 6, 3650, 3560, 3350, 2900);
    addCallout(main, 7, 5200, 3560, 5600, 2300);
    addCallout(main, 8, 7050, 3560, 7525, 2900);
    // Stores a copy of the panel, so its controls must all be in main by now.
    poster.panels.append(main);

    // Eight entries for eight callouts. The fourth and eighth are adjacent string literals that
    // join into one because no comma stands between the halves; a comma there would add an entry
    // and put the list out of step with the badges.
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
