// The overhead panel: systems modules arranged in three rows on the overhead frame.
#include "scene.h"
#include "scenebuild.h"

using namespace Build;

namespace {

constexpr TTone A = TTone::Amber;
constexpr TTone B = TTone::Blue;
constexpr TTone G = TTone::Green;
constexpr TTone R = TTone::Red;
constexpr TTone W = TTone::White;

const QStringList kOnOff{"ON", "OFF"};

TPanel Electrical(double x, double y)
{
    TPanel p = Panel("ELECTRICAL", x, y, 3300, 2120);
    Row(p, 380,
        {Digits("DC AMPS", "42"), Digits("DC VOLTS", "28.0"), Spacer(0.4), Digits("FREQ", "400", A, "CPS"),
         Digits("AC VOLTS", "115"), Digits("AC AMPS", "62")});
    const QSizeF lp(220, 100);
    Row(p, 800,
        {Wide(Rotary("DC METERS", {"STBY PWR", "BAT BUS", "BAT", "AUX BAT", "TR 1", "TR 2", "TEST"}, 2), 1.6),
         Light({"BAT", "DISCHARGE"}, false, A, lp), Light({"TR UNIT"}, false, A, lp), Light({"ELEC"}, false, A, lp),
         Light({"STANDBY", "PWR OFF"}, false, A, lp),
         Wide(Rotary("AC METERS", {"STBY PWR", "GRD PWR", "GEN 1", "APU GEN", "GEN 2", "INV", "TEST"}, 2), 1.6)});
    Row(p, 1370,
        {Guarded("BATTERY", kOnOff, 0), Guarded("STANDBY POWER", {"BAT", "OFF", "AUTO"}, 2),
         Guarded("DRIVE 1", {"DISC", "NORM"}, 1), Light({"GRD POWER", "AVAILABLE"}, true, B, lp),
         Toggle("GRD POWER", {"ON", "OFF"}, 1), Guarded("DRIVE 2", {"DISC", "NORM"}, 1),
         Guarded("BUS TRANSFER", {"OFF", "AUTO"}, 1)});
    // Bus-tie mimic joining the generator switches.
    const double y4 = 1880;
    const double bus = y4 - 300;
    p.controls.append(
        Line({{Col(p, 0, 7), y4 - 262}, {Col(p, 0, 7), bus}, {Col(p, 6, 7), bus}, {Col(p, 6, 7), y4 - 262}}, W, 9));
    p.controls.append(Line({{Col(p, 3, 7), bus}, {Col(p, 3, 7), y4 - 262}}, W, 9));
    for (int i : {1, 2, 4, 5})
        p.controls.append(Line({{Col(p, i, 7), bus}, {Col(p, i, 7), y4 - 62}}, W, 5));
    Row(p, y4,
        {Toggle("GEN 1", kOnOff, 0), Light({"GEN OFF", "BUS"}, false, B, lp),
         Light({"TRANSFER", "BUS OFF"}, false, A, lp), Toggle("APU GEN", {"ON", "OFF"}, 1),
         Light({"TRANSFER", "BUS OFF"}, false, A, lp), Light({"GEN OFF", "BUS"}, false, B, lp),
         Toggle("GEN 2", kOnOff, 0)});
    Mark(p, "ELEC", 1, {150, -110});
    Mark(p, "GRD POWER AVAILABLE", 2, {190, -110});
    Mark(p, "BATTERY", 3, {-170, -120});
    return p;
}

TPanel Fuel(double x, double y)
{
    TPanel p = Panel("FUEL", x, y, 2900, 2120, "Low pressure lights stay lit while a pump is selected off.");
    const int n = 6;
    // Tank outlines and the feed manifold behind the pump switches.
    const double top = 1120;
    const double bottom = 2000;
    p.controls.append(
        Line({{60, top}, {Col(p, 1, n) + 210, top}, {Col(p, 1, n) + 210, bottom}, {60, bottom}, {60, top}}, W, 5));
    p.controls.append(Line({{Col(p, 2, n) - 200, top},
                            {Col(p, 3, n) + 200, top},
                            {Col(p, 3, n) + 200, bottom},
                            {Col(p, 2, n) - 200, bottom},
                            {Col(p, 2, n) - 200, top}},
                           W, 5));
    p.controls.append(Line({{p.rect.width() - 60, top},
                            {Col(p, 4, n) - 210, top},
                            {Col(p, 4, n) - 210, bottom},
                            {p.rect.width() - 60, bottom},
                            {p.rect.width() - 60, top}},
                           W, 5));
    p.controls.append(Text({"TANK 1"}, 30));
    p.controls.last().pos = QPointF(Col(p, 0, n) + 140, bottom - 40);
    p.controls.append(Text({"CENTER"}, 30));
    p.controls.last().pos = QPointF(p.rect.width() / 2, bottom - 40);
    p.controls.append(Text({"TANK 2"}, 30));
    p.controls.last().pos = QPointF(Col(p, 5, n) - 140, bottom - 40);
    p.controls.append(Line({{Col(p, 0, n), 600}, {Col(p, 5, n), 600}}));
    for (int i = 0; i < n; ++i)
        p.controls.append(Line({{Col(p, i, n), 600}, {Col(p, i, n), top}}, W, 8));
    Row(p, 360,
        {Light({"ENG VALVE", "CLOSED"}, false, B), Light({"SPAR VALVE", "CLOSED"}, false, B),
         Digits("FUEL TEMP", "-12", W, "DEG C"), Light({"SPAR VALVE", "CLOSED"}, false, B),
         Light({"ENG VALVE", "CLOSED"}, false, B)});
    Row(p, 820,
        {Light({"FILTER", "BYPASS"}, false, A), Spacer(0.5), Rotary("CROSSFEED", {"CLOSED", "OPEN"}, 0),
         Light({"VALVE", "OPEN"}, false, B), Spacer(0.5), Light({"FILTER", "BYPASS"}, false, A)});
    const QSizeF lp(200, 96);
    Row(p, 1270,
        {Light({"LOW", "PRESSURE"}, false, A, lp), Light({"LOW", "PRESSURE"}, false, A, lp),
         Light({"LOW", "PRESSURE"}, true, A, lp), Light({"LOW", "PRESSURE"}, true, A, lp),
         Light({"LOW", "PRESSURE"}, false, A, lp), Light({"LOW", "PRESSURE"}, false, A, lp)});
    Row(p, 1690,
        {Toggle("FWD 1", kOnOff, 0), Toggle("AFT 1", kOnOff, 0), Toggle("CTR L", kOnOff, 1), Toggle("CTR R", kOnOff, 1),
         Toggle("AFT 2", kOnOff, 0), Toggle("FWD 2", kOnOff, 0)});
    Mark(p, "CTR L", 5, {-170, -120});
    return p;
}

TPanel Hydraulics(double x, double y)
{
    TPanel p = Panel("HYDRAULICS", x, y, 2300, 2120);
    Row(p, 380, {Digits("SYS A", "3000", W, "PSI"), Digits("SYS B", "2950", W, "PSI")});
    const QSizeF lp(210, 96);
    Row(p, 800, {Spacer(), Light({"OVERHEAT"}, false, A, lp), Light({"OVERHEAT"}, false, A, lp), Spacer()});
    Row(p, 1080,
        {Light({"LOW", "PRESSURE"}, false, A, lp), Light({"LOW", "PRESSURE"}, false, A, lp),
         Light({"LOW", "PRESSURE"}, false, A, lp), Light({"LOW", "PRESSURE"}, false, A, lp)});
    Row(p, 1580,
        {Toggle("ENG 1", kOnOff, 0), Toggle("ELEC 2", kOnOff, 0), Toggle("ELEC 1", kOnOff, 0),
         Toggle("ENG 2", kOnOff, 0)});
    Row(p, 1930, {Text({"— SYSTEM A —"}, 30), Text({"— SYSTEM B —"}, 30)});
    return p;
}

TPanel FireProtection(double x, double y)
{
    TPanel p = Panel("FIRE PROTECTION", x, y, 2800, 2120);
    Row(p, 430,
        {FireHandle("ENG 1", false, "PULL · ROTATE TO DISCHARGE"), FireHandle("APU", false, "PULL · ROTATE"),
         FireHandle("ENG 2", false, "PULL · ROTATE TO DISCHARGE")});
    const QSizeF lp(240, 96);
    Row(p, 840,
        {Light({"BOTTLE 1", "DISCHARGE"}, false, A, lp), Light({"APU BOTTLE", "DISCHARGE"}, false, A, lp),
         Light({"BOTTLE 2", "DISCHARGE"}, false, A, lp)});
    Row(p, 1330,
        {Rotary("OVHT DET 1", {"A", "NORMAL", "B"}, 1), Button({"FAULT"}, 0, A, W, {}, {170, 110}),
         Toggle("TEST", {"FAULT/INOP", "", "OVHT/FIRE"}, 1), Button({"BELL", "CUTOUT"}, 0, R, R, "FIRE WARN"),
         Button({"APU DET", "INOP"}, 0, A, W, {}, {170, 110}), Rotary("OVHT DET 2", {"A", "NORMAL", "B"}, 1)});
    Row(p, 1820,
        {Light({"ENG 1", "OVERHEAT"}, false, A), Light({"WHEEL WELL", "FIRE"}, false, R),
         Button({"EXTINGUISHER", "TEST"}, 0, G, W, {}, {220, 120}), Light({"ENG 2", "OVERHEAT"}, false, A)});
    Mark(p, "ENG 1", 4, {330, -130});
    return p;
}

TPanel Bleed(double x, double y)
{
    TPanel p = Panel("AIR CONDITIONING · BLEED AIR", x, y, 3500, 2120);
    Row(p, 480,
        {Wide(DualGauge("DUCT PRESS", "PSI", 0, 80, 44, 46, {"0", "20", "40", "60", "80"}, {{20, 60, G}, {60, 80, A}},
                        470),
              1.6),
         Dimmer("CONT CAB", 0.55, {"C", "W"}), Dimmer("FWD CAB", 0.5, {"C", "W"}), Dimmer("AFT CAB", 0.6, {"C", "W"}),
         Digits("CABIN TEMP", "24", W, "DEG C")});
    const QSizeF lp(230, 100);
    Row(p, 1000,
        {Light({"DUAL", "BLEED"}, false, A, lp), Light({"PACK"}, false, A, lp),
         Light({"WING-BODY", "OVERHEAT"}, false, A, lp), Light({"BLEED", "TRIP OFF"}, false, A, lp),
         Button({"TRIP", "RESET"}, 0, W, W, {}, {170, 120}), Light({"BLEED", "TRIP OFF"}, false, A, lp),
         Light({"WING-BODY", "OVERHEAT"}, false, A, lp), Light({"PACK"}, false, A, lp),
         Light({"RAM DOOR", "FULL OPEN"}, true, B, lp)});
    Row(p, 1380,
        {Toggle("RECIRC FAN", {"AUTO", "OFF"}, 0), Toggle("PACK 1", {"OFF", "AUTO", "HIGH"}, 1),
         Toggle("ISOLATION VALVE", {"CLOSE", "AUTO", "OPEN"}, 1), Toggle("PACK 2", {"OFF", "AUTO", "HIGH"}, 1),
         Toggle("RECIRC FAN", {"AUTO", "OFF"}, 0)});
    const double y4 = 1890;
    const double duct = 1606;
    p.controls.append(
        Line({{Col(p, 0, 3), y4 - 270}, {Col(p, 0, 3), duct}, {Col(p, 2, 3), duct}, {Col(p, 2, 3), y4 - 270}}, W, 9));
    p.controls.append(Line({{Col(p, 1, 3), duct}, {Col(p, 1, 3), y4 - 270}}, W, 9));
    Row(p, y4, {Toggle("BLEED 1", kOnOff, 0), Toggle("APU BLEED", kOnOff, 1), Toggle("BLEED 2", kOnOff, 0)});
    return p;
}

TPanel Pressurisation(double x, double y)
{
    TPanel p = Panel("PRESSURIZATION", x, y, 2700, 2120);
    Row(p, 380, {Digits("FLT ALT", "37000"), Digits("LAND ALT", "1250")});
    Row(p, 640, {Item(TKind::Brightness, "SET"), Item(TKind::Brightness, "SET")});
    const QSizeF lp(230, 96);
    Row(p, 900,
        {Light({"AUTO", "FAIL"}, false, A, lp), Light({"OFF SCHED", "DESCENT"}, false, A, lp),
         Light({"ALTN"}, false, G, lp), Light({"MANUAL"}, false, G, lp)});
    Row(p, 1320,
        {DualGauge("CABIN ALT", "FT x 1000 · DIFF PSI", 0, 10, 0.8, 0.4, {"0", "2", "4", "6", "8", "10"},
                   {{8.5, 10, R}}, 430),
         Gauge("CABIN CLIMB", "FT/MIN x 1000", -4, 4, 0.3, {"-4", "-2", "0", "2", "4"}, {}, 430),
         Gauge("OUTFLOW VALVE", "POSITION", 0, 1, 0.7, {"CLOSE", "", "OPEN"}, {}, 330)});
    Row(p, 1830,
        {Rotary("MODE", {"AUTO", "ALTN", "MAN"}, 0), Toggle("FLIGHT / GROUND", {"FLT", "GRD"}, 0),
         Toggle("OUTFLOW VALVE", {"CLOSE", "", "OPEN"}, 1)});
    Mark(p, "FLT ALT", 6, {260, -110});
    return p;
}

TPanel AntiIce(double x, double y)
{
    TPanel p = Panel("ANTI-ICE · WINDOW HEAT", x, y, 2600, 2120);
    const QSizeF lp(200, 90);
    Row(p, 330,
        {Light({"OVERHEAT"}, false, A, lp), Light({"OVERHEAT"}, false, A, lp), Light({"OVERHEAT"}, false, A, lp),
         Light({"OVERHEAT"}, false, A, lp)});
    Row(p, 520,
        {Light({"ON"}, true, G, lp), Light({"ON"}, true, G, lp), Light({"ON"}, true, G, lp),
         Light({"ON"}, true, G, lp)});
    Row(p, 920,
        {Toggle("L SIDE", kOnOff, 0), Toggle("L FWD", kOnOff, 0), Toggle("R FWD", kOnOff, 0),
         Toggle("R SIDE", kOnOff, 0)});
    Row(p, 1420,
        {Toggle("PROBE HEAT A", kOnOff, 0), Toggle("PROBE HEAT B", kOnOff, 0), Toggle("WING ANTI-ICE", kOnOff, 1),
         Toggle("ENG 1", kOnOff, 1), Toggle("ENG 2", kOnOff, 1)});
    const QSizeF lq(200, 90);
    Row(p, 1800,
        {Button({"TAT", "TEST"}, 0, W, W, {}, {160, 110}), Light({"TAT TEST"}, false, W, lq),
         Light({"L VALVE", "OPEN"}, false, B, lq), Light({"COWL VALVE", "OPEN"}, false, B, lq),
         Light({"COWL VALVE", "OPEN"}, false, B, lq)});
    Mark(p, "L SIDE", 8, {-170, -130});
    return p;
}

TPanel EngineStartApu(double x, double y)
{
    TPanel p = Panel("ENGINE START · APU", x, y, 2500, 2120);
    Row(p, 470,
        {Wide(Gauge("APU EGT", "DEG C x 100", 0, 10, 4.2, {"0", "2", "4", "6", "8", "10"},
                    {{3, 7, G}, {7, 8.5, A}, {8.5, 10, R}}, 400),
              1.3),
         Light({"MAINT"}, false, B, {200, 88}), Light({"LOW OIL", "PRESSURE"}, false, A, {200, 88})});
    p.controls.append(At(Light({"FAULT"}, false, A, {200, 88}), Col(p, 1, 3, 90 + 0, 2500 - 90) + 0, 650));
    p.controls.append(At(Light({"OVERSPEED"}, false, A, {200, 88}), Col(p, 2, 3), 650));
    Row(p, 1060, {Rotary("APU", {"OFF", "ON", "START"}, 1), Rotary("IGNITION", {"IGN L", "BOTH", "IGN R"}, 0)});
    Row(p, 1640,
        {Rotary("ENGINE 1 START", {"GRD", "OFF", "CONT", "FLT"}, 1), Button({"EEC", "ON"}, 2, A, G, {}, {150, 130}),
         Button({"EEC", "ON"}, 2, A, G, {}, {150, 130}), Rotary("ENGINE 2 START", {"GRD", "OFF", "CONT", "FLT"}, 1)});
    Mark(p, "ENGINE 1 START", 7, {-190, -170});
    return p;
}

TPanel ExteriorLights(double x, double y)
{
    TPanel p = Panel("EXTERIOR LIGHTS", x, y, 3400, 2120);
    Row(p, 440,
        {Toggle("LANDING L", {"RETRACT", "EXTEND", "ON"}, 0), Toggle("LANDING R", {"RETRACT", "EXTEND", "ON"}, 0),
         Toggle("FIXED L", kOnOff, 1), Toggle("FIXED R", kOnOff, 1), Toggle("TURNOFF L", kOnOff, 1),
         Toggle("TURNOFF R", kOnOff, 1), Toggle("TAXI", kOnOff, 1)});
    Row(p, 1030,
        {Toggle("LOGO", kOnOff, 1), Toggle("POSITION", {"STROBE", "OFF", "STEADY"}, 2),
         Toggle("ANTI-COLLISION", kOnOff, 0), Toggle("WING", kOnOff, 1), Toggle("WHEEL WELL", kOnOff, 1)});
    p.controls.append(At(Placard("EXTERIOR LIGHTING — NORMAL USE",
                                 {"Anti-collision ON before engine start and while any engine turns.  Position lights "
                                  "ON whenever power is on.",
                                  "Taxi ON for taxi, OFF when stopped.  Landing and turnoff ON crossing the runway "
                                  "hold line; fixed landing OFF above 10 000 ft.",
                                  "Strobes ON entering the runway.  Logo ON at night below 10 000 ft.  Wing lights as "
                                  "needed for ice inspection."},
                                 {3100, 300}),
                         1700, 1760));
    return p;
}

TPanel FlightControls(double x, double y)
{
    TPanel p = Panel("FLIGHT CONTROLS", x, y, 2700, 2120);
    Row(p, 560,
        {Guarded("FLT CONTROL A", {"STBY RUD", "OFF", "ON"}, 2), Guarded("FLT CONTROL B", {"STBY RUD", "OFF", "ON"}, 2),
         Guarded("ALTERNATE FLAPS", {"ARM", "OFF"}, 1, false, TTone::Red),
         Toggle("ALT FLAPS", {"UP", "OFF", "DOWN"}, 1)});
    const QSizeF lp(230, 96);
    Row(p, 1000,
        {Light({"LOW", "QUANTITY"}, false, A, lp), Light({"FEEL", "DIFF PRESS"}, false, A, lp),
         Light({"SPEED TRIM", "FAIL"}, false, A, lp), Light({"MACH TRIM", "FAIL"}, false, A, lp),
         Light({"AUTO SLAT", "FAIL"}, false, A, lp)});
    Row(p, 1600,
        {Guarded("SPOILER A", kOnOff, 0), Guarded("SPOILER B", kOnOff, 0), Toggle("YAW DAMPER", kOnOff, 0),
         Light({"YAW", "DAMPER"}, false, A, {200, 96}), Button({"STALL", "TEST"}, 0, W, W, {}, {170, 120}),
         Button({"MACH WARN", "TEST"}, 0, W, W, {}, {170, 120})});
    return p;
}

TPanel CabinSigns(double x, double y)
{
    TPanel p = Panel("SIGNS · EMERGENCY LIGHTS", x, y, 2300, 2120);
    Row(p, 560,
        {Guarded("EMERGENCY EXIT LIGHTS", {"ON", "ARMED", "OFF"}, 1), Light({"NOT", "ARMED"}, false, A, {200, 96})});
    Row(p, 1160, {Toggle("NO SMOKING", {"ON", "AUTO", "OFF"}, 1), Toggle("FASTEN BELTS", {"ON", "AUTO", "OFF"}, 1)});
    Row(p, 1720,
        {Button({"ATTEND"}, 0, W, W, "CABIN", {180, 120}), Button({"GRD CALL"}, 0, W, W, "GROUND", {180, 120}),
         Light({"CALL"}, true, B, {160, 90})});
    return p;
}

TPanel WipersInterior(double x, double y)
{
    TPanel p = Panel("WIPERS · INTERIOR LIGHTS", x, y, 2900, 2120);
    Row(p, 540,
        {Rotary("WIPER L", {"PARK", "INT", "LOW", "HIGH"}, 0), Toggle("DOME", {"BRIGHT", "DIM", "OFF"}, 1),
         Toggle("STBY COMPASS", kOnOff, 1), Rotary("WIPER R", {"PARK", "INT", "LOW", "HIGH"}, 0)});
    Row(p, 1200,
        {Dimmer("OVERHEAD", 0.6), Dimmer("CIRCUIT BKR", 0.2), Dimmer("MAIN PANEL", 0.7), Dimmer("BACKGROUND", 0.4),
         Dimmer("FLOOD", 0.3)});
    Row(p, 1760,
        {Toggle("LIGHTS", {"TEST", "BRT", "DIM"}, 1), Toggle("EQUIP COOLING", {"NORMAL", "ALTN"}, 0),
         Light({"EQUIP COOLING", "OFF"}, false, A, {260, 96}),
         Placard({},
                 {"Lights TEST checks every", "lamp on the flight deck;", "bulbs that stay dark", "are written up."},
                 {380, 170})});
    return p;
}

} // namespace

TPosterScene OverheadPoster()
{
    TPosterScene poster;
    poster.fileName = QStringLiteral("Overhead.jpg");
    poster.title = QStringLiteral("OVERHEAD PANEL — STUDY POSTER");
    poster.sheet = QStringLiteral("1 OF 3");
    poster.view = QStringLiteral("LOOKING UP, FORWARD AT TOP");

    TPanel frame = Panel({}, 180, 180, 11640, 6640);
    frame.dark = true;
    poster.panels.append(frame);

    const double gap = 60;
    const double y0 = 260;
    const double rowH = 2120;
    const double y1 = y0 + rowH + gap;
    const double y2 = y1 + rowH + gap;
    double x = 260;
    for (auto [make, w] : std::initializer_list<std::pair<TPanel (*)(double, double), double>>{
             {Electrical, 3300}, {Fuel, 2900}, {Hydraulics, 2300}, {FireProtection, 2800}}) {
        poster.panels.append(make(x, y0));
        x += w + gap;
    }
    x = 260;
    for (auto [make, w] : std::initializer_list<std::pair<TPanel (*)(double, double), double>>{
             {Bleed, 3500}, {Pressurisation, 2700}, {AntiIce, 2600}, {EngineStartApu, 2500}}) {
        poster.panels.append(make(x, y1));
        x += w + gap;
    }
    x = 260;
    for (auto [make, w] : std::initializer_list<std::pair<TPanel (*)(double, double), double>>{
             {ExteriorLights, 3400}, {FlightControls, 2700}, {CabinSigns, 2300}, {WipersInterior, 2900}}) {
        poster.panels.append(make(x, y2));
        x += w + gap;
    }

    poster.notes = {
        "Dark panel philosophy: in normal flight every light on this panel is out. An amber light calls for the "
        "matching non-normal checklist.",
        "Blue lights show a valve or power source in transit or available; they are advisory only.",
        "Guards protect switches whose accidental use would be hazardous: battery, drive disconnect, standby power, "
        "spoilers.",
        "A fire handle unlocks when its fire warning is on. Pull to shut off fuel, bleed and hydraulics; rotate to "
        "fire a bottle.",
        "Centre tank pumps stay off until the centre tank holds fuel; their low pressure lights are then lit.",
        "Set FLT ALT to the cruise level and LAND ALT to the destination elevation before take-off.",
        "Engine start: GRD opens the start valve; the selector returns to OFF by itself at starter cut-out.",
        "Window heat ON at least ten minutes before take-off; probe heat ON before moving under power.",
    };
    return poster;
}
