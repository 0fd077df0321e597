// The overhead panel: systems modules arranged in three rows on the overhead frame.
#include "tools/postergen/scene.h"
#include "tools/postergen/scenebuild.h"

using namespace Build;

namespace {

constexpr TTone A = TTone::Amber;
constexpr TTone B = TTone::Blue;
constexpr TTone G = TTone::Green;
constexpr TTone R = TTone::Red;
constexpr TTone W = TTone::White;

// ON comes first, so a selected index of 0 means ON and 1 means OFF. Lists written in place may
// run the other way: BUS TRANSFER lists OFF then AUTO and selects 1, which is AUTO. Swapping the
// two entries here would flip every switch built from this list.
const QStringList kOnOff{"ON", "OFF"};

// Places its rows at heights measured from the panel's own top edge; x and y go only to panel. The
// state shown is a normal one: both engine generators ON, the APU generator and ground power OFF.
// The ground power light is lit all the same, because it tells that the source is available, not
// that it is in use.
TPanel electrical(double x, double y)
{
    TPanel p = panel("ELECTRICAL", x, y, 3300, 2120);
    row(p, 380,
        {digits("DC AMPS", "42"), digits("DC VOLTS", "28.0"), spacer(0.4), digits("FREQ", "400", A, "CPS"),
         digits("AC VOLTS", "115"), digits("AC AMPS", "62")});
    const QSizeF lp(220, 100);
    // Positions count from 0, so index 2 puts the DC selector on BAT and the AC selector on GEN 1.
    // The two lists differ, so the same index names different sources.
    row(p, 800,
        {wide(rotary("DC METERS", {"STBY PWR", "BAT BUS", "BAT", "AUX BAT", "TR 1", "TR 2", "TEST"}, 2), 1.6),
         light({"BAT", "DISCHARGE"}, false, A, lp), light({"TR UNIT"}, false, A, lp), light({"ELEC"}, false, A, lp),
         light({"STANDBY", "PWR OFF"}, false, A, lp),
         wide(rotary("AC METERS", {"STBY PWR", "GRD PWR", "GEN 1", "APU GEN", "GEN 2", "INV", "TEST"}, 2), 1.6)});
    row(p, 1370,
        {guarded("BATTERY", kOnOff, 0), guarded("STANDBY POWER", {"BAT", "OFF", "AUTO"}, 2),
         guarded("DRIVE 1", {"DISC", "NORM"}, 1), light({"GRD POWER", "AVAILABLE"}, true, B, lp),
         toggle("GRD POWER", {"ON", "OFF"}, 1), guarded("DRIVE 2", {"DISC", "NORM"}, 1),
         guarded("BUS TRANSFER", {"OFF", "AUTO"}, 1)});
    // Bus-tie mimic joining the generator switches.
    const double y4 = 1880;
    // Everything in the mimic is derived from y4, so moving the switch row carries its lines
    // along. With y4 at 1880 the bus lies at 1580, between the guarded switches at 1370 and the
    // generator switches.
    const double bus = y4 - 300;
    // The heavy line rises from slot 0, runs along the bus and drops to slot 6, the two engine
    // generators. Its ends stop at 1618, only 38 below the bus, to leave the labels and switches
    // free.
    p.controls.append(
        line({{col(p, 0, 7), y4 - 262}, {col(p, 0, 7), bus}, {col(p, 6, 7), bus}, {col(p, 6, 7), y4 - 262}}, W, 9));
    p.controls.append(line({{col(p, 3, 7), bus}, {col(p, 3, 7), y4 - 262}}, W, 9));
    // Thin drops for the four lights between the switches. They reach down to 1818, 62 above the
    // row centre, as a light stands less tall than a labelled switch. Slot 3 is left out because
    // the APU generator already has its heavy stub.
    for (int i : {1, 2, 4, 5})
        p.controls.append(line({{col(p, i, 7), bus}, {col(p, i, 7), y4 - 62}}, W, 5));
    // The seven entries here must stay in step with the count of 7 given to col above. Adding an
    // entry, or widening one with wide or spacer, would shift the switches while the mimic lines
    // stayed put, since col is told only an index and a count.
    row(p, y4,
        {toggle("GEN 1", kOnOff, 0), light({"GEN OFF", "BUS"}, false, B, lp),
         light({"TRANSFER", "BUS OFF"}, false, A, lp), toggle("APU GEN", {"ON", "OFF"}, 1),
         light({"TRANSFER", "BUS OFF"}, false, A, lp), light({"GEN OFF", "BUS"}, false, B, lp),
         toggle("GEN 2", kOnOff, 0)});
    // Each number is the position, counted from 1, of an entry in the notes of overheadPoster. The
    // string repeats the label of a control added above, and a light with two lines is named by
    // both joined with a space, as in the next call. A renamed control needs the same change here.
    mark(p, "ELEC", 1, {150, -110});
    mark(p, "GRD POWER AVAILABLE", 2, {190, -110});
    mark(p, "BATTERY", 3, {-170, -120});
    return p;
}

// Draws the tanks as outlines around the pump switches, two pumps to a tank, with a feed line
// above. All six-column parts share n, so outlines, drops, lights and switches stay aligned only
// while the rows at 1270 and 1690 keep six plain entries.
TPanel fuel(double x, double y)
{
    TPanel p = panel("FUEL", x, y, 2900, 2120, "Low pressure lights stay lit while a pump is selected off.");
    const int n = 6;
    // Tank outlines and the feed manifold behind the pump switches.
    const double top = 1120;
    const double bottom = 2000;
    // The outline is a closed path, so its first point is repeated at the end. It takes in slots 0
    // and 1, running 210 past the centre of slot 1, and the height from 1120 to 2000 covers both
    // the light row at 1270 and the switch row at 1690.
    p.controls.append(
        line({{60, top}, {col(p, 1, n) + 210, top}, {col(p, 1, n) + 210, bottom}, {60, bottom}, {60, top}}, W, 5));
    p.controls.append(line({{col(p, 2, n) - 200, top},
                            {col(p, 3, n) + 200, top},
                            {col(p, 3, n) + 200, bottom},
                            {col(p, 2, n) - 200, bottom},
                            {col(p, 2, n) - 200, top}},
                           W, 5));
    // Mirror image of the first tank, so its outer edge is measured from the panel's right side:
    // 2900 less 60 gives 2840. Using the rect keeps this edge right if the panel width changes.
    p.controls.append(line({{p.rect.width() - 60, top},
                            {col(p, 4, n) - 210, top},
                            {col(p, 4, n) - 210, bottom},
                            {p.rect.width() - 60, bottom},
                            {p.rect.width() - 60, top}},
                           W, 5));
    p.controls.append(text({"TANK 1"}, 30));
    // The position is set on the entry just appended, so nothing may be added between the two
    // statements. The outer names are moved 140 inwards from their slot centres, while CENTER sits
    // on the panel's middle.
    p.controls.last().pos = QPointF(col(p, 0, n) + 140, bottom - 40);
    p.controls.append(text({"CENTER"}, 30));
    p.controls.last().pos = QPointF(p.rect.width() / 2, bottom - 40);
    p.controls.append(text({"TANK 2"}, 30));
    p.controls.last().pos = QPointF(col(p, 5, n) - 140, bottom - 40);
    p.controls.append(line({{col(p, 0, n), 600}, {col(p, 5, n), 600}}));
    // One drop for each pump, from the manifold at 600 down to the tank tops at 1120. They join
    // the list before the rows, so that the valve lights and the crossfeed selector lie over them.
    for (int i = 0; i < n; ++i)
        p.controls.append(line({{col(p, i, n), 600}, {col(p, i, n), top}}, W, 8));
    row(p, 360,
        {light({"ENG VALVE", "CLOSED"}, false, B), light({"SPAR VALVE", "CLOSED"}, false, B),
         digits("FUEL TEMP", "-12", W, "DEG C"), light({"SPAR VALVE", "CLOSED"}, false, B),
         light({"ENG VALVE", "CLOSED"}, false, B)});
    row(p, 820,
        {light({"FILTER", "BYPASS"}, false, A), spacer(0.5), rotary("CROSSFEED", {"CLOSED", "OPEN"}, 0),
         light({"VALVE", "OPEN"}, false, B), spacer(0.5), light({"FILTER", "BYPASS"}, false, A)});
    const QSizeF lp(200, 96);
    // The lights stand in the same order as the pump switches below. The third and fourth are lit
    // because CTR L and CTR R have index 1, OFF; turning a pump on in the sample state means
    // changing its light here too.
    row(p, 1270,
        {light({"LOW", "PRESSURE"}, false, A, lp), light({"LOW", "PRESSURE"}, false, A, lp),
         light({"LOW", "PRESSURE"}, true, A, lp), light({"LOW", "PRESSURE"}, true, A, lp),
         light({"LOW", "PRESSURE"}, false, A, lp), light({"LOW", "PRESSURE"}, false, A, lp)});
    row(p, 1690,
        {toggle("FWD 1", kOnOff, 0), toggle("AFT 1", kOnOff, 0), toggle("CTR L", kOnOff, 1), toggle("CTR R", kOnOff, 1),
         toggle("AFT 2", kOnOff, 0), toggle("FWD 2", kOnOff, 0)});
    mark(p, "CTR L", 5, {-170, -120});
    return p;
}

// Keeps system A in the left half and system B in the right half from top to bottom, so the
// readouts, lights, switches and captions can be read in columns.
TPanel hydraulics(double x, double y)
{
    TPanel p = panel("HYDRAULICS", x, y, 2300, 2120);
    row(p, 380, {digits("SYS A", "3000", W, "PSI"), digits("SYS B", "2950", W, "PSI")});
    const QSizeF lp(210, 96);
    // The empty outer slots push the two OVERHEAT lights inwards, above the electric pumps in
    // slots 1 and 2. Without them a row of two would spread the lights to the middle of each half.
    row(p, 800, {spacer(), light({"OVERHEAT"}, false, A, lp), light({"OVERHEAT"}, false, A, lp), spacer()});
    row(p, 1080,
        {light({"LOW", "PRESSURE"}, false, A, lp), light({"LOW", "PRESSURE"}, false, A, lp),
         light({"LOW", "PRESSURE"}, false, A, lp), light({"LOW", "PRESSURE"}, false, A, lp)});
    // The electric pumps are crossed on purpose: ELEC 2 stands beside ENG 1 over the SYSTEM A
    // caption, and ELEC 1 beside ENG 2 over SYSTEM B. Sorting them by number would put each under
    // the wrong system.
    row(p, 1580,
        {toggle("ENG 1", kOnOff, 0), toggle("ELEC 2", kOnOff, 0), toggle("ELEC 1", kOnOff, 0),
         toggle("ENG 2", kOnOff, 0)});
    row(p, 1930, {text({"— SYSTEM A —"}, 30), text({"— SYSTEM B —"}, 30)});
    return p;
}

TPanel fireProtection(double x, double y)
{
    TPanel p = panel("FIRE PROTECTION", x, y, 2800, 2120);
    row(p, 430,
        {fireHandle("ENG 1", false, "PULL · ROTATE TO DISCHARGE"), fireHandle("APU", false, "PULL · ROTATE"),
         fireHandle("ENG 2", false, "PULL · ROTATE TO DISCHARGE")});
    const QSizeF lp(240, 96);
    // Three entries, like the handle row above, so each bottle light falls under the handle it
    // belongs to.
    row(p, 840,
        {light({"BOTTLE 1", "DISCHARGE"}, false, A, lp), light({"APU BOTTLE", "DISCHARGE"}, false, A, lp),
         light({"BOTTLE 2", "DISCHARGE"}, false, A, lp)});
    // The TEST switch rests in its centre position, which has no name. The empty string holds that
    // place, so index 1 is the centre and OVHT/FIRE remains index 2.
    row(p, 1330,
        {rotary("OVHT DET 1", {"A", "NORMAL", "B"}, 1), button({"FAULT"}, 0, A, W, {}, {170, 110}),
         toggle("TEST", {"FAULT/INOP", "", "OVHT/FIRE"}, 1), button({"BELL", "CUTOUT"}, 0, R, R, "FIRE WARN"),
         button({"APU DET", "INOP"}, 0, A, W, {}, {170, 110}), rotary("OVHT DET 2", {"A", "NORMAL", "B"}, 1)});
    row(p, 1820,
        {light({"ENG 1", "OVERHEAT"}, false, A), light({"WHEEL WELL", "FIRE"}, false, R),
         button({"EXTINGUISHER", "TEST"}, 0, G, W, {}, {220, 120}), light({"ENG 2", "OVERHEAT"}, false, A)});
    mark(p, "ENG 1", 4, {330, -130});
    return p;
}

// Follows the air from the gauges and lights at the top to the pack and isolation switches, then
// to the three bleed sources, which a duct line joins at the bottom.
TPanel bleed(double x, double y)
{
    TPanel p = panel("AIR CONDITIONING · BLEED AIR", x, y, 3500, 2120);
    // Both needles share one scale from 0 to 80, on which the five labels stand 20 apart. The
    // sample values 44 and 46 fall in the green band, 20 to 60; amber takes over at 60 with no
    // gap.
    row(p, 480,
        {wide(dualGauge("DUCT PRESS", "PSI", 0, 80, 44, 46, {"0", "20", "40", "60", "80"}, {{20, 60, G}, {60, 80, A}},
                        470),
              1.6),
         dimmer("CONT CAB", 0.55, {"C", "W"}), dimmer("FWD CAB", 0.5, {"C", "W"}), dimmer("AFT CAB", 0.6, {"C", "W"}),
         digits("CABIN TEMP", "24", W, "DEG C")});
    const QSizeF lp(230, 100);
    row(p, 1000,
        {light({"DUAL", "BLEED"}, false, A, lp), light({"PACK"}, false, A, lp),
         light({"WING-BODY", "OVERHEAT"}, false, A, lp), light({"BLEED", "TRIP OFF"}, false, A, lp),
         button({"TRIP", "RESET"}, 0, W, W, {}, {170, 120}), light({"BLEED", "TRIP OFF"}, false, A, lp),
         light({"WING-BODY", "OVERHEAT"}, false, A, lp), light({"PACK"}, false, A, lp),
         light({"RAM DOOR", "FULL OPEN"}, true, B, lp)});
    row(p, 1380,
        {toggle("RECIRC FAN", {"AUTO", "OFF"}, 0), toggle("PACK 1", {"OFF", "AUTO", "HIGH"}, 1),
         toggle("ISOLATION VALVE", {"CLOSE", "AUTO", "OPEN"}, 1), toggle("PACK 2", {"OFF", "AUTO", "HIGH"}, 1),
         toggle("RECIRC FAN", {"AUTO", "OFF"}, 0)});
    const double y4 = 1890;
    const double duct = 1606;
    // The duct lies at 1606 and the stubs end at y4 - 270, which is 1620, so they are just 14
    // long. The duct height is a fixed number, unlike the stub ends: moving y4 alone would stretch
    // or turn the stubs, so change both together.
    p.controls.append(
        line({{col(p, 0, 3), y4 - 270}, {col(p, 0, 3), duct}, {col(p, 2, 3), duct}, {col(p, 2, 3), y4 - 270}}, W, 9));
    p.controls.append(line({{col(p, 1, 3), duct}, {col(p, 1, 3), y4 - 270}}, W, 9));
    row(p, y4, {toggle("BLEED 1", kOnOff, 0), toggle("APU BLEED", kOnOff, 1), toggle("BLEED 2", kOnOff, 0)});
    return p;
}

TPanel pressurisation(double x, double y)
{
    TPanel p = panel("PRESSURIZATION", x, y, 2700, 2120);
    row(p, 380, {digits("FLT ALT", "37000"), digits("LAND ALT", "1250")});
    // Two entries again, which puts each set knob straight below the altitude window it belongs
    // to.
    row(p, 640, {item(TKind::Brightness, "SET"), item(TKind::Brightness, "SET")});
    const QSizeF lp(230, 96);
    row(p, 900,
        {light({"AUTO", "FAIL"}, false, A, lp), light({"OFF SCHED", "DESCENT"}, false, A, lp),
         light({"ALTN"}, false, G, lp), light({"MANUAL"}, false, G, lp)});
    // Values are given in the units of the scale, not in feet: 0.3 on the climb gauge reads as 300
    // feet per minute. The valve gauge runs from 0 to 1, and its blank middle label holds the
    // place of 0.5 so that OPEN falls at the end.
    row(p, 1320,
        {dualGauge("CABIN ALT", "FT x 1000 · DIFF PSI", 0, 10, 0.8, 0.4, {"0", "2", "4", "6", "8", "10"},
                   {{8.5, 10, R}}, 430),
         gauge("CABIN CLIMB", "FT/MIN x 1000", -4, 4, 0.3, {"-4", "-2", "0", "2", "4"}, {}, 430),
         gauge("OUTFLOW VALVE", "POSITION", 0, 1, 0.7, {"CLOSE", "", "OPEN"}, {}, 330)});
    row(p, 1830,
        {rotary("MODE", {"AUTO", "ALTN", "MAN"}, 0), toggle("FLIGHT / GROUND", {"FLT", "GRD"}, 0),
         toggle("OUTFLOW VALVE", {"CLOSE", "", "OPEN"}, 1)});
    mark(p, "FLT ALT", 6, {260, -110});
    return p;
}

// The first three rows share four slots, so each window has its OVERHEAT light, its ON light and
// its switch in one column. The green lights are lit because all four switches are ON; the two
// must be changed together.
TPanel antiIce(double x, double y)
{
    TPanel p = panel("ANTI-ICE · WINDOW HEAT", x, y, 2600, 2120);
    const QSizeF lp(200, 90);
    row(p, 330,
        {light({"OVERHEAT"}, false, A, lp), light({"OVERHEAT"}, false, A, lp), light({"OVERHEAT"}, false, A, lp),
         light({"OVERHEAT"}, false, A, lp)});
    row(p, 520,
        {light({"ON"}, true, G, lp), light({"ON"}, true, G, lp), light({"ON"}, true, G, lp),
         light({"ON"}, true, G, lp)});
    row(p, 920,
        {toggle("L SIDE", kOnOff, 0), toggle("L FWD", kOnOff, 0), toggle("R FWD", kOnOff, 0),
         toggle("R SIDE", kOnOff, 0)});
    row(p, 1420,
        {toggle("PROBE HEAT A", kOnOff, 0), toggle("PROBE HEAT B", kOnOff, 0), toggle("WING ANTI-ICE", kOnOff, 1),
         toggle("ENG 1", kOnOff, 1), toggle("ENG 2", kOnOff, 1)});
    const QSizeF lq(200, 90);
    // The valve lights are dark to agree with WING ANTI-ICE, ENG 1 and ENG 2 in the row above,
    // which are all at index 1, OFF.
    row(p, 1800,
        {button({"TAT", "TEST"}, 0, W, W, {}, {160, 110}), light({"TAT TEST"}, false, W, lq),
         light({"L VALVE", "OPEN"}, false, B, lq), light({"COWL VALVE", "OPEN"}, false, B, lq),
         light({"COWL VALVE", "OPEN"}, false, B, lq)});
    mark(p, "L SIDE", 8, {-170, -130});
    return p;
}

TPanel engineStartApu(double x, double y)
{
    TPanel p = panel("ENGINE START · APU", x, y, 2500, 2120);
    // The scale is in hundreds of degrees, so 4.2 reads as 420 and lies in the green band. The
    // three bands meet at 7 and 8.5, so there is neither a gap nor an overlap between them.
    row(p, 470,
        {wide(gauge("APU EGT", "DEG C x 100", 0, 10, 4.2, {"0", "2", "4", "6", "8", "10"},
                    {{3, 7, G}, {7, 8.5, A}, {8.5, 10, R}}, 400),
              1.3),
         light({"MAINT"}, false, B, {200, 88}), light({"LOW OIL", "PRESSURE"}, false, A, {200, 88})});
    p.controls.append(at(light({"FAULT"}, false, A, {200, 88}), col(p, 1, 3, 90 + 0, 2500 - 90) + 0, 650));
    p.controls.append(at(light({"OVERSPEED"}, false, A, {200, 88}), col(p, 2, 3), 650));
    row(p, 1060, {rotary("APU", {"OFF", "ON", "START"}, 1), rotary("IGNITION", {"IGN L", "BOTH", "IGN R"}, 0)});
    row(p, 1640,
        {rotary("ENGINE 1 START", {"GRD", "OFF", "CONT", "FLT"}, 1), button({"EEC", "ON"}, 2, A, G, {}, {150, 130}),
         button({"EEC", "ON"}, 2, A, G, {}, {150, 130}), rotary("ENGINE 2 START", {"GRD", "OFF", "CONT", "FLT"}, 1)});
    mark(p, "ENGINE 1 START", 7, {-190, -170});
    return p;
}

TPanel exteriorLights(double x, double y)
{
    TPanel p = panel("EXTERIOR LIGHTS", x, y, 3400, 2120);
    row(p, 440,
        {toggle("LANDING L", {"RETRACT", "EXTEND", "ON"}, 0), toggle("LANDING R", {"RETRACT", "EXTEND", "ON"}, 0),
         toggle("FIXED L", kOnOff, 1), toggle("FIXED R", kOnOff, 1), toggle("TURNOFF L", kOnOff, 1),
         toggle("TURNOFF R", kOnOff, 1), toggle("TAXI", kOnOff, 1)});
    row(p, 1030,
        {toggle("LOGO", kOnOff, 1), toggle("POSITION", {"STROBE", "OFF", "STEADY"}, 2),
         toggle("ANTI-COLLISION", kOnOff, 0), toggle("WING", kOnOff, 1), toggle("WHEEL WELL", kOnOff, 1)});
    // The placard is centred by hand: 1700 is half the panel width of 3400, and its own width of
    // 3100 leaves 150 on either side. Neighbouring string literals join into one entry, so the
    // commas decide where a paragraph ends; there are three.
    p.controls.append(at(placard("EXTERIOR LIGHTING — NORMAL USE",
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

TPanel flightControls(double x, double y)
{
    TPanel p = panel("FLIGHT CONTROLS", x, y, 2700, 2120);
    // Index 2 is ON for both flight controls, while ALTERNATE FLAPS lists ARM first and so needs 1
    // for OFF. That switch is the only one on the overhead given a red tone for its guard.
    row(p, 560,
        {guarded("FLT CONTROL A", {"STBY RUD", "OFF", "ON"}, 2), guarded("FLT CONTROL B", {"STBY RUD", "OFF", "ON"}, 2),
         guarded("ALTERNATE FLAPS", {"ARM", "OFF"}, 1, false, TTone::Red),
         toggle("ALT FLAPS", {"UP", "OFF", "DOWN"}, 1)});
    const QSizeF lp(230, 96);
    row(p, 1000,
        {light({"LOW", "QUANTITY"}, false, A, lp), light({"FEEL", "DIFF PRESS"}, false, A, lp),
         light({"SPEED TRIM", "FAIL"}, false, A, lp), light({"MACH TRIM", "FAIL"}, false, A, lp),
         light({"AUTO SLAT", "FAIL"}, false, A, lp)});
    row(p, 1600,
        {guarded("SPOILER A", kOnOff, 0), guarded("SPOILER B", kOnOff, 0), toggle("YAW DAMPER", kOnOff, 0),
         light({"YAW", "DAMPER"}, false, A, {200, 96}), button({"STALL", "TEST"}, 0, W, W, {}, {170, 120}),
         button({"MACH WARN", "TEST"}, 0, W, W, {}, {170, 120})});
    return p;
}

TPanel cabinSigns(double x, double y)
{
    TPanel p = panel("SIGNS · EMERGENCY LIGHTS", x, y, 2300, 2120);
    row(p, 560,
        {guarded("EMERGENCY EXIT LIGHTS", {"ON", "ARMED", "OFF"}, 1), light({"NOT", "ARMED"}, false, A, {200, 96})});
    // Both signs use the same order with AUTO in the middle, so index 1 is AUTO, not OFF as it
    // would be with kOnOff.
    row(p, 1160, {toggle("NO SMOKING", {"ON", "AUTO", "OFF"}, 1), toggle("FASTEN BELTS", {"ON", "AUTO", "OFF"}, 1)});
    row(p, 1720,
        {button({"ATTEND"}, 0, W, W, "CABIN", {180, 120}), button({"GRD CALL"}, 0, W, W, "GROUND", {180, 120}),
         light({"CALL"}, true, B, {160, 90})});
    return p;
}

TPanel wipersInterior(double x, double y)
{
    TPanel p = panel("WIPERS · INTERIOR LIGHTS", x, y, 2900, 2120);
    row(p, 540,
        {rotary("WIPER L", {"PARK", "INT", "LOW", "HIGH"}, 0), toggle("DOME", {"BRIGHT", "DIM", "OFF"}, 1),
         toggle("STBY COMPASS", kOnOff, 1), rotary("WIPER R", {"PARK", "INT", "LOW", "HIGH"}, 0)});
    // The levels are fractions of full travel, so 0.2 is a knob turned low and 0.7 one turned well
    // up.
    row(p, 1200,
        {dimmer("OVERHEAD", 0.6), dimmer("CIRCUIT BKR", 0.2), dimmer("MAIN PANEL", 0.7), dimmer("BACKGROUND", 0.4),
         dimmer("FLOOD", 0.3)});
    row(p, 1760,
        {toggle("LIGHTS", {"TEST", "BRT", "DIM"}, 1), toggle("EQUIP COOLING", {"NORMAL", "ALTN"}, 0),
         light({"EQUIP COOLING", "OFF"}, false, A, {260, 96}),
         placard({},
                 {"Lights TEST checks every", "lamp on the flight deck;", "bulbs that stay dark", "are written up."},
                 {380, 170})});
    return p;
}

} // namespace

TPosterScene overheadPoster()
{
    TPosterScene poster;
    poster.fileName = QStringLiteral("Overhead.jpg");
    poster.title = QStringLiteral("OVERHEAD PANEL — STUDY POSTER");
    poster.sheet = QStringLiteral("1 OF 3");
    poster.view = QStringLiteral("LOOKING UP, FORWARD AT TOP");

    // The frame goes in first, ahead of the twelve panels that lie on it. It reaches from 180 to
    // 11820 across and from 180 to 6820 down, which leaves a margin of 80 around the panels.
    TPanel frame = panel({}, 180, 180, 11640, 6640);
    frame.dark = true;
    poster.panels.append(frame);

    const double gap = 60;
    const double y0 = 260;
    // Must equal the height each panel function passes to panel, 2120. The rows then start at 260,
    // 2440 and 4620, and the last ends at 6740.
    const double rowH = 2120;
    const double y1 = y0 + rowH + gap;
    const double y2 = y1 + rowH + gap;
    double x = 260;
    // Each width repeats the one inside the panel function, because x has to move on by it; a
    // mismatch would leave a gap or an overlap. The widths of each row add up to 11300, which with
    // three gaps of 60 and the start at 260 ends at 11740, so all three rows finish flush. To
    // widen one panel, narrow another in its row.
    for (auto [make, w] : std::initializer_list<std::pair<TPanel (*)(double, double), double>>{
             {electrical, 3300}, {fuel, 2900}, {hydraulics, 2300}, {fireProtection, 2800}}) {
        poster.panels.append(make(x, y0));
        x += w + gap;
    }
    x = 260;
    for (auto [make, w] : std::initializer_list<std::pair<TPanel (*)(double, double), double>>{
             {bleed, 3500}, {pressurisation, 2700}, {antiIce, 2600}, {engineStartApu, 2500}}) {
        poster.panels.append(make(x, y1));
        x += w + gap;
    }
    x = 260;
    for (auto [make, w] : std::initializer_list<std::pair<TPanel (*)(double, double), double>>{
             {exteriorLights, 3400}, {flightControls, 2700}, {cabinSigns, 2300}, {wipersInterior, 2900}}) {
        poster.panels.append(make(x, y2));
        x += w + gap;
    }

    // The order matters: the first entry is note 1, and the numbers given to mark in the panel
    // functions refer to it. Inserting a note in the middle means renumbering the marks after it;
    // for example, the window heat note is the eighth and is marked at L SIDE.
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
