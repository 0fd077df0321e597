// The centre console between the pilots: control stand, control display units and the
// aft electronic panel of radios, transponder, weather radar and cargo fire controls.
#include "tools/postergen/scene.h"
#include "tools/postergen/scenebuild.h"

using namespace Build;

namespace {

// One-letter names for the tones keep the long rows of controls below readable. In a button() call
// the first tone colours the upper legend and the second the lower one.
constexpr TTone A = TTone::Amber;
constexpr TTone B = TTone::Blue;
constexpr TTone G = TTone::Green;
constexpr TTone R = TTone::Red;
constexpr TTone W = TTone::White;

// Six modules at a pitch of 1050 + 60 = 1110 fill a column: 180 + 5 * 1110 + 1050 = 6780, which
// stays within the 180 + 6640 = 6820 where the control stand ends. A seventh row, or a taller
// module, would run past it.
constexpr double kModuleHeight = 1050;
constexpr double kModuleGap = 60;

// Row 0 starts at 180, level with the control stand, and row 5 at 180 + 5 * 1110 = 5730. The
// module builders call their own parameter moduleRow because one named row would hide the row()
// helper they use.
double moduleTop(int row)
{
    return 180 + row * (kModuleHeight + kModuleGap);
}

// Control positions are measured from the panel's own corner, while the numbers given to panel()
// place it on the poster. Moving the panel therefore needs no change to the controls.
TPanel controlStand()
{
    TPanel p = panel("CONTROL STAND", 180, 180, 5300, 6640);
    TControl speedBrake = item(TKind::SpeedBrake, "SPEED BRAKE", {760, 3100});
    speedBrake.legends = QStringList{"DOWN", "ARMED", "FLIGHT\nDETENT", "UP"};
    speedBrake.state = 1;
    p.controls.append(at(speedBrake, 700, 2050));
    // Thrust scale between the levers.
    p.controls.append(line({{2380, 760}, {2380, 3300}}, W, 6));
    // Eleven ticks, 254 apart, climb from idle at 3300 to full thrust at 3300 - 10 * 254 = 760,
    // exactly the ends of the line above. Ticks 0, 5 and 10 are 120 long, the others 60. If the
    // line is moved, the base and the step must follow.
    for (int i = 0; i <= 10; ++i) {
        const double y = 3300 - i * 254;
        const double half = i % 5 ? 30 : 60;
        p.controls.append(line({{2380 - half, y}, {2380 + half, y}}, W, 6));
    }
    p.controls.append(at(text({"FULL", "THRUST"}, 34), 2380, 640));
    p.controls.append(at(text({"IDLE"}, 34), 2380, 3380));
    // The levers stand at x 1960 and 2800, 420 either side of the scale at 2380. Their labels are
    // "1" and "2", the same texts the mark() calls at the end use.
    for (int e = 0; e < 2; ++e) {
        TControl lever = item(TKind::ThrustLever, QString::number(e + 1), {640, 3100});
        lever.value = 0.15;
        p.controls.append(at(lever, 1960 + e * 840, 2050));
    }
    TControl flap = item(TKind::FlapLever, "FLAPS", {800, 3100});
    flap.legends = QStringList{"UP", "1", "2", "5", "10", "15", "25", "30", "40"};
    flap.state = 3;
    p.controls.append(at(flap, 4150, 2050));
    TControl trim = item(TKind::TrimWheel, "STAB TRIM", {260, 2200});
    trim.flag = 1;
    trim.value = 5.5;
    p.controls.append(at(trim, 5010, 2050));

    p.controls.append(at(heading("FUEL CONTROL", 1300), 2380, 3760));
    TControl fuel1 = item(TKind::FuelLever, "ENG 1");
    fuel1.legends = QStringList{"RUN", "CUTOFF"};
    fuel1.scale = 1.45;
    // The copy is taken after the legends and the scale are set, so both fuel levers share them
    // and differ only in label. A change meant for both must come before this line.
    TControl fuel2 = fuel1;
    fuel2.label = "ENG 2";
    p.controls.append(at(fuel1, 1900, 4420));
    p.controls.append(at(fuel2, 2860, 4420));
    p.controls.append(at(light({"ENG VALVE", "CLOSED"}, false, B, {230, 96}), 2380, 4250));
    p.controls.append(at(light({"SPAR VALVE", "CLOSED"}, false, B, {230, 96}), 2380, 4450));
    p.controls.append(at(light({"ENG 1", "FAIL"}, false, A, {230, 96}), 2380, 4650));

    // The lever state and the red light below tell one story: the brake is set, so the light is
    // lit. Change them together, or the poster contradicts its own note on the parking brake.
    TControl park = item(TKind::ParkBrake, "PARKING BRAKE", {700, 420});
    park.state = 1;
    park.scale = 1.3;
    p.controls.append(at(park, 760, 4300));
    p.controls.append(at(light({"PARKING", "BRAKE SET"}, true, R, {260, 100}), 760, 4860));
    p.controls.append(at(heading("STABILIZER TRIM", 1900), 4120, 3760));
    // State 1 picks the second of two legends, so these switches point down at NORMAL, as does the
    // override beside them.
    p.controls.append(at(guarded("MAIN ELEC", {"CUTOUT", "NORMAL"}, 1), 3500, 4420));
    p.controls.append(at(guarded("AUTOPILOT", {"CUTOUT", "NORMAL"}, 1), 4100, 4420));
    p.controls.append(at(toggle("OVERRIDE", {"OVERRIDE", "NORMAL"}, 1), 4700, 4420));
    row(p, 5420,
        {button({"HORN", "CUTOUT"}, 0, W, W, "GEAR WARNING", {200, 140}),
         light({"STAB OUT", "OF TRIM"}, false, A, {240, 100}), light({"TAKEOFF", "CONFIG"}, false, R, {240, 100}),
         light({"AUTO", "SPEEDBRAKE"}, false, A, {240, 100}), button({"FIRE", "TEST"}, 0, W, W, "ENGINE", {200, 140})});
    // The two placards are 2300 wide and centred at 1450 and 3900, so they cover 300 to 2600 and
    // 2750 to 5050 with a gap of 150. This text is one long string that the placard wraps, while
    // the flap speeds are two strings and keep their line break.
    p.controls.append(at(
        placard("TAKE-OFF CONFIGURATION WARNING",
                {"Sounds when a thrust lever is advanced on the ground and flaps are outside the take-off range, "
                 "the speed brake is not down, the parking brake is set or stabilizer trim is outside the green band."},
                {2300, 210}, TTone::Amber),
        1450, 6250));
    p.controls.append(at(placard("FLAP LIMIT SPEEDS",
                                 {"1 — 250 KT    2 — 250 KT    5 — 250 KT    10 — 210 KT",
                                  "15 — 200 KT    25 — 190 KT    30 — 175 KT    40 — 162 KT"},
                                 {2300, 210}, TTone::White),
                         3900, 6250));
    // The number is the place of the matching entry in the poster's notes, counted from 1, and the
    // text repeats that of a control added above. Renaming a control or reordering the notes means
    // changing these calls too.
    mark(p, "SPEED BRAKE", 1, {530, -570});
    mark(p, "1", 2, {-420, 640});
    mark(p, "2", 3, {420, 640});
    mark(p, "FLAPS", 4, {-505, -490});
    mark(p, "ENG 1", 5, {-260, -230});
    mark(p, "PARKING BRAKE", 6, {-300, -200});
    return p;
}

// Two units 3000 high, centred at 1620 and 5000, cover 120 to 3120 and 3500 to 6500 of the 6640
// available. The x of 1100 is the middle of the 2200 wide panel.
TPanel cduPanel()
{
    TPanel p = panel({}, 5540, 180, 2200, 6640);
    p.dark = true;
    p.controls.append(at(item(TKind::Cdu, "CDU L", {2000, 3000}), 1100, 1620));
    TControl right = item(TKind::Cdu, "CDU R", {2000, 3000});
    // The strings run from the title through five legs, a course and distance line before its
    // waypoint line, to the dashes, the prompts and the entry line. Keep the pairs together when
    // changing the route.
    right.legends = QStringList{"      ACT RTE LEGS       1/3", " 275°       4.2 NM",    "KARVO       250/ 9800",
                                " 268°      18.6 NM",           "TELMI       250/12000", " 281°      24.0 NM",
                                "ORSAN      .780/FL370",        " 302°      31.5 NM",    "DUVEX      .780/FL370",
                                " 296°      44.1 NM",           "LOWEN      .780/FL370", "-------------------------",
                                "<RTE DATA        SELECT>",     "[               ]"};
    p.controls.append(at(right, 1100, 5000));
    return p;
}

// Serves the navigation radios as well as the three VHF sets, since they differ only in name and
// frequencies. Frequencies are passed as text so that closing zeros, as in 118.70, survive.
TPanel comm(int moduleRow, double x, const QString &name, const QString &active, const QString &standby)
{
    TPanel p = panel(name, x, moduleTop(moduleRow), 2000, kModuleHeight);
    row(p, 420,
        {wide(digits("ACTIVE", active, A, {}, 96), 1.4), button({"TFR"}, 0, W, W, {}, {150, 110}),
         wide(digits("STANDBY", standby, A, {}, 96), 1.4)});
    TControl vol = item(TKind::Brightness, "VOL", {90, 90});
    TControl freq = item(TKind::Brightness, "FREQ", {150, 150});
    row(p, 800,
        {button({"TEST"}, 0, W, W, {}, {140, 100}), vol, light({"OFFSIDE", "TUNING"}, false, W, {220, 90}), freq});
    // Five modules come from this function but note 8 covers them together, so only the top one
    // gets the number.
    if (moduleRow == 0)
        mark(p, "TFR", 8, {0, 170});
    return p;
}

TPanel adf(int moduleRow, double x)
{
    TPanel p = panel("ADF", x, moduleTop(moduleRow), 2000, kModuleHeight);
    row(p, 420,
        {wide(digits("ACTIVE", "0375.0", A, {}, 90), 1.5), button({"TFR"}, 0, W, W, {}, {150, 110}),
         wide(digits("STANDBY", "0420.5", A, {}, 90), 1.5)});
    row(p, 800,
        {rotary({}, {"ANT", "ADF"}, 1), toggle({}, {"TONE", "OFF"}, 1), item(TKind::Brightness, "VOL", {90, 90}),
         item(TKind::Brightness, "FREQ", {150, 150})});
    return p;
}

TPanel audio(int moduleRow, double x)
{
    TPanel p = panel("AUDIO CONTROL", x, moduleTop(moduleRow), 1960, kModuleHeight);
    const QStringList mics = {"VHF 1", "VHF 2", "VHF 3", "HF 1", "HF 2", "FLT", "SVC", "PA"};
    QList<TControl> buttons;
    QList<TControl> knobs;
    for (int i = 0; i < mics.size(); ++i) {
        // State 3 sets both bits, so the first button shows its name in white and MIC in green,
        // while the others stay dark.
        buttons << button({mics[i], "MIC"}, i == 0 ? 3 : 0, W, G, {}, {170, 130});
        TControl k = item(TKind::Brightness, {}, {56, 56});
        // For this kind the value is the knob's angle in degrees, not a fraction. The eight knobs
        // turn from -90 to -90 + 7 * 25 = 85, which makes the row look used rather than uniform.
        k.value = -90 + i * 25;
        knobs << k;
    }
    row(p, 330, buttons);
    row(p, 560, knobs);
    row(p, 860,
        {toggle({}, {"R/T", "", "I/C"}, 1), rotary("FILTER", {"V", "B", "R"}, 1),
         button({"MASK", "BOOM"}, 0, W, W, {}, {170, 110}), button({"ALT"}, 0, W, W, {}, {140, 100})});
    return p;
}

TPanel transponder(int moduleRow, double x)
{
    TPanel p = panel("TRANSPONDER · TCAS", x, moduleTop(moduleRow), 1960, kModuleHeight);
    row(p, 400,
        {toggle("ALT SOURCE", {"1", "2"}, 0), wide(digits("CODE", "4321", W, {}, 110), 1.4),
         light({"ATC", "FAIL"}, false, A, {180, 90}), toggle("XPNDR", {"1", "2"}, 0)});
    row(p, 820,
        {item(TKind::Brightness, "CODE", {140, 140}), button({"IDENT"}, 0, W, W, {}, {170, 110}),
         wide(rotary({}, {"STBY", "ALT OFF", "XPNDR", "TA ONLY", "TA/RA"}, 4), 1.6),
         item(TKind::Brightness, "CODE", {140, 140})});
    mark(p, "CODE", 7, {330, -90});
    return p;
}

TPanel weatherRadar(int moduleRow, double x)
{
    TPanel p = panel("WEATHER RADAR", x, moduleTop(moduleRow), 1960, kModuleHeight);
    row(p, 520,
        {rotary("MODE", {"TEST", "WX", "WX+T", "MAP"}, 1), dimmer("GAIN", 0.75, {"MIN", "CAL"}),
         dimmer("TILT", 0.55, {"DN", "UP"}), button({"GC"}, 0, W, W, {}, {140, 100})});
    row(p, 930, {text({"TILT DEGREES · GAIN AUTO AT CAL"}, 22)});
    return p;
}

TPanel cargoFire(int moduleRow, double x)
{
    TPanel p = panel("CARGO FIRE · FIRE TEST", x, moduleTop(moduleRow), 1960, kModuleHeight);
    row(p, 380,
        {button({"FWD", "ARMED"}, 0, W, W, "FWD", {170, 120}), button({"AFT", "ARMED"}, 0, W, W, "AFT", {170, 120}),
         light({"DETECTOR", "FAULT"}, false, A, {220, 96}), light({"DISCH"}, false, A, {170, 96})});
    row(p, 820,
        {guarded("CARGO DISCH", {"DISCH", "NORM"}, 1), button({"TEST"}, 0, W, W, {}, {150, 110}),
         toggle("FIRE TEST", {"FAULT/INOP", "", "OVHT/FIRE"}, 1), button({"EXT", "TEST"}, 0, G, W, {}, {150, 110})});
    return p;
}

TPanel trim(int moduleRow, double x)
{
    TPanel p = panel("RUDDER · AILERON TRIM", x, moduleTop(moduleRow), 1960, kModuleHeight);
    row(p, 520,
        {dimmer("RUDDER", 0.5, {"NOSE L", "NOSE R"}),
         gauge("RUDDER TRIM", "UNITS", -15, 15, 0.5, {"15", "10", "5", "0", "5", "10", "15"}, {}, 380),
         toggle("AILERON", {"L WING DN", "", "R WING DN"}, 1)});
    return p;
}

TPanel door(int moduleRow, double x)
{
    TPanel p = panel("FLOOD LIGHTS · FLIGHT DECK DOOR", x, moduleTop(moduleRow), 1960, kModuleHeight);
    row(p, 520,
        {dimmer("FLOOD", 0.3), dimmer("PANEL", 0.6), toggle("DOOR", {"UNLKD", "AUTO", "DENY"}, 1),
         light({"LOCK", "FAIL"}, false, A, {180, 90})});
    row(p, 900,
        {light({"AUTO", "UNLK"}, false, A, {180, 80}),
         text({"DOOR: ACCESS CODE REQUEST SOUNDS A CHIME; DENY HOLDS THE LOCK"}, 20)});
    return p;
}

} // namespace

TPosterScene centerConsolePoster()
{
    TPosterScene poster;
    poster.fileName = QStringLiteral("Center Console.jpg");
    poster.title = QStringLiteral("CENTER CONSOLE — STUDY POSTER");
    poster.sheet = QStringLiteral("3 OF 3");
    poster.view = QStringLiteral("FROM ABOVE, FORWARD AT TOP");

    poster.panels.append(controlStand());
    poster.panels.append(cduPanel());
    // The columns follow from the widths: the display units end at 5540 + 2200 = 7740 and the
    // radios at 7800 + 2000 = 9800, with 60 left free after each. Widening a panel means shifting
    // the ones to its right.
    const double c1 = 7800;
    const double c2 = 9860;
    poster.panels.append(comm(0, c1, "VHF COMM 1", "118.70", "121.50"));
    poster.panels.append(comm(1, c1, "VHF COMM 2", "124.35", "119.10"));
    poster.panels.append(comm(2, c1, "VHF COMM 3", "131.55", "129.80"));
    poster.panels.append(comm(3, c1, "NAV 1", "110.30", "113.90"));
    poster.panels.append(comm(4, c1, "NAV 2", "109.50", "112.20"));
    poster.panels.append(adf(5, c1));
    poster.panels.append(audio(0, c2));
    poster.panels.append(transponder(1, c2));
    poster.panels.append(weatherRadar(2, c2));
    poster.panels.append(cargoFire(3, c2));
    poster.panels.append(trim(4, c2));
    poster.panels.append(door(5, c2));

    // The order is fixed by the mark() calls: the first entry is number 1 on the speed brake and
    // the last is number 8 on the top radio. Insert a note in the middle and the later numbers
    // must change with it.
    poster.notes = {
        "Speed brake ARMED: on landing the spoilers rise by themselves once the wheels spin up with the thrust levers "
        "at idle.",
        "Thrust levers: the autothrottle drives them; TO/GA switches sit under the grips, autothrottle disconnect at "
        "the grip ends.",
        "Reverse thrust levers lift only while the forward levers are at idle.",
        "The flap lever gates at 1 and 15 stop the lever at the go-around settings.",
        "Fuel control switches: RUN opens the engine fuel valves, CUTOFF closes them. Pull the switch over its detent "
        "to move it.",
        "Parking brake: hold the pedals down, pull the lever; the red light shows the brake set.",
        "Transponder: set the code with the two knobs; TA/RA gives traffic and resolution advisories.",
        "Radios: tune the standby window, then press TFR to make it the active frequency.",
    };
    return poster;
}
