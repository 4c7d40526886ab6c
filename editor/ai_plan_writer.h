#pragma once

// The AI plan the editor writes for one side of a document: every non-empty
// order slot of the side's groups becomes a condition procedure, a done flag
// and a line of its group's "Orders for" block, in the games' plan language.

#include <string>
#include <string_view>

#include "editor/editor_document.h"

namespace tolvaran {

enum class EditorSide : std::uint8_t { Home, Visitor };

// A name as plan code may spell it: every character other than an ASCII
// letter, digit or "_" becomes "_", and an empty name or one that starts
// with a digit gets a leading "_". Group names pass through it before they
// become parts of names, and a leader's name before it heads an "Orders for"
// block (the AI driver tries this spelling of a leader's name too).
std::string ai_plan_identifier(std::string_view name);

// The nation's name in plans ("Unknown" outside 0..11).
std::string_view ai_plan_nation_name(std::uint8_t nation);

// The whole plan text of one side. Pure.
std::string ai_plan_write(const EditorDocument& doc, EditorSide side);

}  // namespace tolvaran
