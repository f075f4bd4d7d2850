/*
 * Maps the two registration enums to the English words that name them. Both functions return views
 * of string literals, so callers may keep the result as long as they like.
 */
#include "platform/scenario/commands/CommandRegistration.h"

namespace scenario {

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// here when CellKind grows.
std::string_view CellKindName(CellKind kind) {
    switch (kind) {
        case CellKind::Text:
            return "text";
        case CellKind::Name:
            return "name";
        case CellKind::Integer:
            return "integer";
        case CellKind::Seconds:
            return "seconds";
        case CellKind::Number:
            return "number";
        case CellKind::Boolean:
            return "boolean";
        case CellKind::Label:
            return "label";
        case CellKind::Parameter:
            return "parameter name";
        case CellKind::Table:
            return "table name";
        case CellKind::Column:
            return "table column";
        case CellKind::Condition:
            return "condition";
        case CellKind::Assignments:
            return "assignments";
        case CellKind::Picture:
            return "picture label";
        case CellKind::Pattern:
            return "pattern";
        case CellKind::Layer:
            return "layer";
        case CellKind::Character:
            return "character label";
        case CellKind::Particle:
            return "particle label";
        case CellKind::Sound:
            return "sound name";
        case CellKind::Template:
            return "template";
        case CellKind::Key:
            return "key";
        case CellKind::Trigger:
            return "animator trigger";
        case CellKind::PageControl:
            return "page control";
    }
    // Reached only by a value outside the enumerators, which an enum with a fixed uint8_t type can
    // hold: static_cast<CellKind>(200) gives "text".
    return "text";
}

// Built like CellKindName: a new WaitsFor value needs its own case, or it falls through to the
// last return and reads as "nothing".
std::string_view WaitsForName(WaitsFor wait) {
    switch (wait) {
        case WaitsFor::Nothing:
            return "nothing";
        case WaitsFor::Tap:
            return "a tap";
        case WaitsFor::Time:
            return "a time";
        case WaitsFor::Trigger:
            return "the trigger";
        case WaitsFor::Choice:
            return "a choice";
        case WaitsFor::Target:
            return "what the called object decides";
    }
    return "nothing";
}

}  // namespace scenario
