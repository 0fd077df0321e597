// The centre console between the pilots: control stand, control display units and the
// aft electronic panel of radios, transponder, weather radar and cargo fire controls.
#include "scene.h"
#include "scenebuild.h"

using namespace Build;

namespace {

constexpr TTone A = TTone::Amber;
constexpr TTone B = TTone::Blue;
constexpr TTone G = TTone::Green;
constexpr TTone R = TTone::Red;
constexpr TTone W = TTone::White;

constexpr double kModuleHeight = 1050;
constexpr double kModuleGap = 60;

double moduleTop(int row)
{
    return 180 + row * (kModuleHeight + kModuleGap);
}

TPanel ControlStand()
{
    TPanel p = Panel("CONTROL STAND", 180, 180, 5300, 6640);
    TControl speedBrake = Item(TKind::SpeedBrake, "SPEED BRAKE", {760, 3100});
    speedBrake.legends = QStringList{"DOWN", "ARMED", "FLIGHT\nDETENT", "UP"};
    speedBrake.state = 1;
    p.controls.append(At(speedBrake, 700, 2050));
    // Thrust scale between the levers.
    p.controls.append(Line({{2380, 760}, {2380, 3300}}, W, 6));
    for (int i = 0; i <= 10; ++i) {
        const double y = 3300 - i * 254;
        const double half = i % 5 ? 30 : 60;
        p.controls.append(Line({{2380 - half, y}, {2380 + half, y}}, W, 6));
    }
    p.controls.append(At(Text({"FULL", "THRUST"}, 34), 2380, 640));
    p.controls.append(At(Text({"IDLE"}, 34), 2380, 3380));
    for (int e = 0; e < 2; ++e) {
        TControl lever = Item(TKind::ThrustLever, QString::number(e + 1), {640, 3100});
        lever.value = 0.15;
        p.controls.append(At(lever, 1960 + e * 840, 2050));
    }
    TControl flap = Item(TKind::FlapLever, "FLAPS", {800, 3100});
    flap.legends = QStringList{"UP", "1", "2", "5", "10", "15", "25", "30", "40"};
    flap.state = 3;
    p.controls.append(At(flap, 4150, 2050));
    TControl trim = Item(TKind::TrimWheel, "STAB TRIM", {260, 2200});
    trim.flag = 1;
    trim.value = 5.5;
    p.controls.append(At(trim, 5010, 2050));

    p.controls.append(At(Heading("FUEL CONTROL", 1300), 2380, 3760));
    TControl fuel1 = Item(TKind::FuelLever, "ENG 1");
    fuel1.legends = QStringList{"RUN", "CUTOFF"};
    fuel1.scale = 1.45;
    TControl fuel2 = fuel1;
    fuel2.label = "ENG 2";
    p.controls.append(At(fuel1, 1900, 4420));
    p.controls.append(At(fuel2, 2860, 4420));
    p.controls.append(At(Light({"ENG VALVE", "CLOSED"}, false, B, {230, 96}), 2380, 4250));
    p.controls.append(At(Light({"SPAR VALVE", "CLOSED"}, false, B, {230, 96}), 2380, 4450));
    p.controls.append(At(Light({"ENG 1", "FAIL"}, false, A, {230, 96}), 2380, 4650));

    TControl park = Item(TKind::ParkBrake, "PARKING BRAKE", {700, 420});
    park.state = 1;
    park.scale = 1.3;
    p.controls.append(At(park, 760, 4300));
    p.controls.append(At(Light({"PARKING", "BRAKE SET"}, true, R, {260, 100}), 760, 4860));
    p.controls.append(At(Heading("STABILIZER TRIM", 1900), 4120, 3760));
    p.controls.append(At(Guarded("MAIN ELEC", {"CUTOUT", "NORMAL"}, 1), 3500, 4420));
    p.controls.append(At(Guarded("AUTOPILOT", {"CUTOUT", "NORMAL"}, 1), 4100, 4420));
    p.controls.append(At(Toggle("OVERRIDE", {"OVERRIDE", "NORMAL"}, 1), 4700, 4420));
    Row(p, 5420,
        {Button({"HORN", "CUTOUT"}, 0, W, W, "GEAR WARNING", {200, 140}),
         Light({"STAB OUT", "OF TRIM"}, false, A, {240, 100}), Light({"TAKEOFF", "CONFIG"}, false, R, {240, 100}),
         Light({"AUTO", "SPEEDBRAKE"}, false, A, {240, 100}), Button({"FIRE", "TEST"}, 0, W, W, "ENGINE", {200, 140})});
    p.controls.append(At(
        Placard("TAKE-OFF CONFIGURATION WARNING",
                {"Sounds when a thrust lever is advanced on the ground and flaps are outside the take-off range, "
                 "the speed brake is not down, the parking brake is set or stabilizer trim is outside the green band."},
                {2300, 210}, TTone::Amber),
        1450, 6250));
    p.controls.append(At(Placard("FLAP LIMIT SPEEDS",
                                 {"1 — 250 KT    2 — 250 KT    5 — 250 KT    10 — 210 KT",
                                  "15 — 200 KT    25 — 190 KT    30 — 175 KT    40 — 162 KT"},
                                 {2300, 210}, TTone::White),
                         3900, 6250));
    Mark(p, "SPEED BRAKE", 1, {530, -570});
    Mark(p, "1", 2, {-420, 640});
    Mark(p, "2", 3, {420, 640});
    Mark(p, "FLAPS", 4, {-505, -490});
    Mark(p, "ENG 1", 5, {-260, -230});
    Mark(p, "PARKING BRAKE", 6, {-300, -200});
    return p;
}

TPanel CduPanel()
{
    TPanel p = Panel({}, 5540, 180, 2200, 6640);
    p.dark = true;
    p.controls.append(At(Item(TKind::Cdu, "CDU L", {2000, 3000}), 1100, 1620));
    TControl right = Item(TKind::Cdu, "CDU R", {2000, 3000});
    right.legends = QStringList{"      ACT RTE LEGS       1/3", " 275°       4.2 NM",    "KARVO       250/ 9800",
                                " 268°      18.6 NM",           "TELMI       250/12000", " 281°      24.0 NM",
                                "ORSAN      .780/FL370",        " 302°      31.5 NM",    "DUVEX      .780/FL370",
                                " 296°      44.1 NM",           "LOWEN      .780/FL370", "-------------------------",
                                "<RTE DATA        SELECT>",     "[               ]"};
    p.controls.append(At(right, 1100, 5000));
    return p;
}

TPanel Comm(int row, double x, const QString &name, const QString &active, const QString &standby)
{
    TPanel p = Panel(name, x, moduleTop(row), 2000, kModuleHeight);
    Row(p, 420,
        {Wide(Digits("ACTIVE", active, A, {}, 96), 1.4), Button({"TFR"}, 0, W, W, {}, {150, 110}),
         Wide(Digits("STANDBY", standby, A, {}, 96), 1.4)});
    TControl vol = Item(TKind::Brightness, "VOL", {90, 90});
    TControl freq = Item(TKind::Brightness, "FREQ", {150, 150});
    Row(p, 800,
        {Button({"TEST"}, 0, W, W, {}, {140, 100}), vol, Light({"OFFSIDE", "TUNING"}, false, W, {220, 90}), freq});
    if (row == 0)
        Mark(p, "TFR", 8, {0, 170});
    return p;
}

TPanel Adf(int row, double x)
{
    TPanel p = Panel("ADF", x, moduleTop(row), 2000, kModuleHeight);
    Row(p, 420,
        {Wide(Digits("ACTIVE", "0375.0", A, {}, 90), 1.5), Button({"TFR"}, 0, W, W, {}, {150, 110}),
         Wide(Digits("STANDBY", "0420.5", A, {}, 90), 1.5)});
    Row(p, 800,
        {Rotary({}, {"ANT", "ADF"}, 1), Toggle({}, {"TONE", "OFF"}, 1), Item(TKind::Brightness, "VOL", {90, 90}),
         Item(TKind::Brightness, "FREQ", {150, 150})});
    return p;
}

TPanel Audio(int row, double x)
{
    TPanel p = Panel("AUDIO CONTROL", x, moduleTop(row), 1960, kModuleHeight);
    const QStringList mics = {"VHF 1", "VHF 2", "VHF 3", "HF 1", "HF 2", "FLT", "SVC", "PA"};
    QList<TControl> buttons;
    QList<TControl> knobs;
    for (int i = 0; i < mics.size(); ++i) {
        buttons << Button({mics[i], "MIC"}, i == 0 ? 3 : 0, W, G, {}, {170, 130});
        TControl k = Item(TKind::Brightness, {}, {56, 56});
        k.value = -90 + i * 25;
        knobs << k;
    }
    Row(p, 330, buttons);
    Row(p, 560, knobs);
    Row(p, 860,
        {Toggle({}, {"R/T", "", "I/C"}, 1), Rotary("FILTER", {"V", "B", "R"}, 1),
         Button({"MASK", "BOOM"}, 0, W, W, {}, {170, 110}), Button({"ALT"}, 0, W, W, {}, {140, 100})});
    return p;
}

TPanel Transponder(int row, double x)
{
    TPanel p = Panel("TRANSPONDER · TCAS", x, moduleTop(row), 1960, kModuleHeight);
    Row(p, 400,
        {Toggle("ALT SOURCE", {"1", "2"}, 0), Wide(Digits("CODE", "4321", W, {}, 110), 1.4),
         Light({"ATC", "FAIL"}, false, A, {180, 90}), Toggle("XPNDR", {"1", "2"}, 0)});
    Row(p, 820,
        {Item(TKind::Brightness, "CODE", {140, 140}), Button({"IDENT"}, 0, W, W, {}, {170, 110}),
         Wide(Rotary({}, {"STBY", "ALT OFF", "XPNDR", "TA ONLY", "TA/RA"}, 4), 1.6),
         Item(TKind::Brightness, "CODE", {140, 140})});
    Mark(p, "CODE", 7, {330, -90});
    return p;
}

TPanel WeatherRadar(int row, double x)
{
    TPanel p = Panel("WEATHER RADAR", x, moduleTop(row), 1960, kModuleHeight);
    Row(p, 520,
        {Rotary("MODE", {"TEST", "WX", "WX+T", "MAP"}, 1), Dimmer("GAIN", 0.75, {"MIN", "CAL"}),
         Dimmer("TILT", 0.55, {"DN", "UP"}), Button({"GC"}, 0, W, W, {}, {140, 100})});
    Row(p, 930, {Text({"TILT DEGREES · GAIN AUTO AT CAL"}, 22)});
    return p;
}

TPanel CargoFire(int row, double x)
{
    TPanel p = Panel("CARGO FIRE · FIRE TEST", x, moduleTop(row), 1960, kModuleHeight);
    Row(p, 380,
        {Button({"FWD", "ARMED"}, 0, W, W, "FWD", {170, 120}), Button({"AFT", "ARMED"}, 0, W, W, "AFT", {170, 120}),
         Light({"DETECTOR", "FAULT"}, false, A, {220, 96}), Light({"DISCH"}, false, A, {170, 96})});
    Row(p, 820,
        {Guarded("CARGO DISCH", {"DISCH", "NORM"}, 1), Button({"TEST"}, 0, W, W, {}, {150, 110}),
         Toggle("FIRE TEST", {"FAULT/INOP", "", "OVHT/FIRE"}, 1), Button({"EXT", "TEST"}, 0, G, W, {}, {150, 110})});
    return p;
}

TPanel Trim(int row, double x)
{
    TPanel p = Panel("RUDDER · AILERON TRIM", x, moduleTop(row), 1960, kModuleHeight);
    Row(p, 520,
        {Dimmer("RUDDER", 0.5, {"NOSE L", "NOSE R"}),
         Gauge("RUDDER TRIM", "UNITS", -15, 15, 0.5, {"15", "10", "5", "0", "5", "10", "15"}, {}, 380),
         Toggle("AILERON", {"L WING DN", "", "R WING DN"}, 1)});
    return p;
}

TPanel Door(int row, double x)
{
    TPanel p = Panel("FLOOD LIGHTS · FLIGHT DECK DOOR", x, moduleTop(row), 1960, kModuleHeight);
    Row(p, 520,
        {Dimmer("FLOOD", 0.3), Dimmer("PANEL", 0.6), Toggle("DOOR", {"UNLKD", "AUTO", "DENY"}, 1),
         Light({"LOCK", "FAIL"}, false, A, {180, 90})});
    Row(p, 900,
        {Light({"AUTO", "UNLK"}, false, A, {180, 80}),
         Text({"DOOR: ACCESS CODE REQUEST SOUNDS A CHIME; DENY HOLDS THE LOCK"}, 20)});
    return p;
}

} // namespace

TPosterScene CenterConsolePoster()
{
    TPosterScene poster;
    poster.fileName = QStringLiteral("Center Console.jpg");
    poster.title = QStringLiteral("CENTER CONSOLE — STUDY POSTER");
    poster.sheet = QStringLiteral("3 OF 3");
    poster.view = QStringLiteral("FROM ABOVE, FORWARD AT TOP");

    poster.panels.append(ControlStand());
    poster.panels.append(CduPanel());
    const double c1 = 7800;
    const double c2 = 9860;
    poster.panels.append(Comm(0, c1, "VHF COMM 1", "118.70", "121.50"));
    poster.panels.append(Comm(1, c1, "VHF COMM 2", "124.35", "119.10"));
    poster.panels.append(Comm(2, c1, "VHF COMM 3", "131.55", "129.80"));
    poster.panels.append(Comm(3, c1, "NAV 1", "110.30", "113.90"));
    poster.panels.append(Comm(4, c1, "NAV 2", "109.50", "112.20"));
    poster.panels.append(Adf(5, c1));
    poster.panels.append(Audio(0, c2));
    poster.panels.append(Transponder(1, c2));
    poster.panels.append(WeatherRadar(2, c2));
    poster.panels.append(CargoFire(3, c2));
    poster.panels.append(Trim(4, c2));
    poster.panels.append(Door(5, c2));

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
