#pragma once

// The AI plan the editor writes for one side of a document: every non-empty
// order slot of the side's groups becomes a condition procedure, a done flag
// and a line of its group's "Orders for" block, in the games' plan language.
// A block is named for its group's leader so that the AI driver's look-up
// (ai/ai_orders_lookup.h) finds it for that leader and no other.

#include <string>
#include <string_view>

#include "ai/ai_orders_lookup.h"
#include "editor/editor_document.h"

namespace tolvaran {

enum class EditorSide : std::uint8_t { Home, Visitor };

// The nation's name in plans ("Unknown" outside 0..11).
std::string_view ai_plan_nation_name(std::uint8_t nation);

// The whole plan text of one side. Pure.
std::string ai_plan_write(const EditorDocument& doc, EditorSide side);

}  // namespace tolvaran
