#include "ai/ai_syntax.h"

namespace tolvaran {

std::uint32_t AiNames::intern(std::string_view name) {
  if (const auto it = ids.find(name); it != ids.end()) return it->second;
  const auto id = static_cast<std::uint32_t>(texts.size());
  texts.emplace_back(name);
  ids.emplace(std::string(name), id);
  return id;
}

std::optional<std::uint32_t> AiNames::find(std::string_view name) const {
  if (const auto it = ids.find(name); it != ids.end()) return it->second;
  return std::nullopt;
}

namespace {

// Moves the operands of `node` out and frees the whole subtree one node at a
// time, so no tree depth reaches the native stack.
void dismantle(std::vector<AiExpr>& operands) {
  if (operands.empty()) return;
  std::vector<AiExpr> pending = std::move(operands);
  operands.clear();
  while (!pending.empty()) {
    AiExpr node = std::move(pending.back());
    pending.pop_back();
    for (AiExpr& child : node.operands) pending.push_back(std::move(child));
    node.operands.clear();
  }
}

}  // namespace

AiExpr& AiExpr::operator=(AiExpr&& other) noexcept {
  if (this == &other) return *this;
  dismantle(operands);
  kind = other.kind;
  number = other.number;
  op = other.op;
  name = std::move(other.name);
  name_id = other.name_id;
  operands = std::move(other.operands);
  return *this;
}

AiExpr::~AiExpr() { dismantle(operands); }

}  // namespace tolvaran
