/*
 * Fixed tables that describe the keyboard to the host, handed over when the device is attached.
 * The position of a control in its table becomes the number that later arrives with its value,
 * while the transport and function tables name controls by text. A function label in turn leads to
 * the command row with the same label, so one press travels from control to label to command.
 * Names, labels and order therefore have to stay in step across the tables.
 */
#include "extension/RemoteControls.h"

namespace RemoteControls {

namespace {
constexpr uint8_t kControlChange = 0xB0;
constexpr uint8_t kNoteOn = 0x90;
constexpr int32_t kKnobKind = 5;
constexpr int32_t kButtonKind = 1;

constexpr ControlRecord knob(const char* name, uint16_t number)
{
    return ControlRecord{name, kControlChange, 0, number, 127, kKnobKind};
}

constexpr ControlRecord button(const char* name, uint16_t number)
{
    return ControlRecord{name, kNoteOn, 0, number, 127, kButtonKind};
}

// The labels double as the names of the user functions, which hosts keep in
// their stored mappings: the texts, "ASSGIN2" included, must stay as they are.
const CommandRow kNewerTable[kCommandCount] = {
    {"ADD INST", "AddTrack", "Instrument"},
    {"VSTi Win", "Edit", "Edit VST Instrument"},
    {"VELTRA A", "QZ", "Open Browser"},
    {"VELTRA B", "Navigate", "Toggle Selection"},
    {"VELTRA A+B", "Media", "Reset Search"},
    {"DEC", "Preset", "Previous"},
    {"INC", "Preset", "Next"},
    {"ASSIGN1", "Quantize Category", "Quantize"},
    {"ASSGIN2", "Edit", "Delete"},
    {"MUTE", "Edit", "Mute"},
    {"SOLO", "Edit", "Solo"},
};

// Differs from the newer table only in the category of the ASSIGN1 row; a row changed in one table
// belongs in the other too.
const CommandRow kOlderTable[kCommandCount] = {
    {"ADD INST", "AddTrack", "Instrument"},
    {"VSTi Win", "Edit", "Edit VST Instrument"},
    {"VELTRA A", "QZ", "Open Browser"},
    {"VELTRA B", "Navigate", "Toggle Selection"},
    {"VELTRA A+B", "Media", "Reset Search"},
    {"DEC", "Preset", "Previous"},
    {"INC", "Preset", "Next"},
    {"ASSIGN1", "MIDI", "Quantize"},
    {"ASSGIN2", "Edit", "Delete"},
    {"MUTE", "Edit", "Mute"},
    {"SOLO", "Edit", "Solo"},
};
} // namespace

// Positions 0 to 7 must be the knobs, and 14 and 15 VeltraA and VeltraB, because onControlValue
// picks its path by these numbers.
const ControlRecord kControls[kControlCount] = {
    knob("Knob1", 16),         knob("Knob2", 17),       knob("Knob3", 18),     knob("Knob4", 19),
    knob("Knob5", 20),         knob("Knob6", 21),       knob("Knob7", 22),     knob("Knob8", 23),
    button("Rewind", 91),      button("FastFwd", 92),   button("Cycle", 86),   button("Stop", 93),
    button("Play", 94),        button("Record", 95),    button("VeltraA", 54), button("VeltraB", 55),
    button("Assign1", 56),     button("Assign2", 57),   button("Mute", 58),    button("Solo", 59),
    button("Add InstTrack", 60), button("VSTi Window", 61), button("Dec", 62), button("Inc", 63),
};

const CommandRow* defaultCommandTable(bool olderAssignCommand)
{
    return olderAssignCommand ? kOlderTable : kNewerTable;
}

const TransportMapping kTransport[kTransportCount] = {
    {"Rewind", "rewind", 0x200}, {"FastFwd", "forward", 0x200}, {"Play", "start", 0x201},
    {"Stop", "stop", 0x201},     {"Record", "record", 0x301},   {"Cycle", "cycle", 0x301},
};

// Ten of the eleven command rows are reached from here; "VELTRA A+B" is left to the simultaneous
// mode.
const FunctionMapping kDefaultFunctions[kFunctionCount] = {
    {"VeltraA", "VELTRA A"},     {"VeltraB", "VELTRA B"},   {"Assign1", "ASSIGN1"},
    {"Assign2", "ASSGIN2"},      {"Mute", "MUTE"},          {"Solo", "SOLO"},
    {"VSTi Window", "VSTi Win"}, {"Add InstTrack", "ADD INST"}, {"Dec", "DEC"},
    {"Inc", "INC"},
};

// Both buttons carry the same label, since either one may be the second pressed and that one
// fires.
const FunctionMapping kSimultaneousFunctions[kSimultaneousCount] = {
    {"VeltraA", "VELTRA A+B"},
    {"VeltraB", "VELTRA A+B"},
};

} // namespace RemoteControls
