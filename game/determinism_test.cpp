// The same set-up and the same calls give the same battle, and a copy taken
// in the middle continues exactly as the original.

#include <algorithm>

#include <gtest/gtest.h>

#include "game/activation.h"
#include "game/victory.h"
#include "testkit/game/battle_builder.h"
#include "testkit/game/scripted_battle.h"

namespace tolvaran {
namespace {

using testkit::BattleBuilder;
using testkit::make_leader;
using testkit::make_unit;

Game battle(GameKind kind) {
  BattleBuilder b(12, 12, kind);
  b.side(0, 0, 40).side(1, 1, 40);
  const std::size_t leader_type = kind == GameKind::Talvorian ? 4 : 48;
  for (int i = 0; i < 6; ++i) {
    Unit l = make_leader(leader_type, {i, 0}, 3, static_cast<std::uint8_t>(i % 2),
                         static_cast<std::uint16_t>(i + 1));
    l.leader_flag = i == 3 ? 1 : 0;
    b.add(l);
    b.add(make_unit(kind == GameKind::Talvorian ? 1 : 52, {i, 5}, 3, static_cast<std::uint8_t>(i % 2)));
  }
  Game g = b.build();
  g.battle.units[2].superior = 0;
  return g;
}

// Plays a number of turns of activations with momentum, eliminating a unit
// now and then, and returns the drawn leaders.
std::vector<std::optional<UnitIndex>> play(Game& g, int turns) {
  std::vector<std::optional<UnitIndex>> drawn;
  for (int t = 0; t < turns; ++t) {
    auto leader = activation_turn_setup(g.activation, g.battle, g.rng);
    int guard = 0;
    while (leader && guard++ < 50) {
      drawn.push_back(leader);
      const std::size_t victim = (*leader + 1) % g.battle.units.size();
      if (rng_draw_short(g.rng) % 7 == 0) g.battle.units[victim].status = UnitStatus::Eliminated;
      leader = activation_next(g.activation, g.battle, true, g.rng);
    }
    drawn.push_back(std::nullopt);
    ++g.activation.turn;
    if (game_victory_check(g)) break;
  }
  return drawn;
}

TEST(Determinism, SameSetUpAndCallsGiveTheSameBattle) {
  for (GameKind kind : {GameKind::Talvorian, GameKind::Vorsanth}) {
    Game a = battle(kind);
    Game b = battle(kind);
    EXPECT_EQ(a, b);
    const auto da = play(a, 6);
    const auto db = play(b, 6);
    EXPECT_EQ(da, db);
    EXPECT_EQ(a, b);
    EXPECT_GT(da.size(), 6u);

    // A copy from the middle continues as the original.
    Game c = battle(kind);
    play(c, 3);
    Game copy = c;
    EXPECT_EQ(play(c, 3), play(copy, 3));
    EXPECT_EQ(c, copy);
  }
}

template <class T>
std::size_t count_of(const std::vector<GameEvent>& log) {
  return static_cast<std::size_t>(
      std::count_if(log.begin(), log.end(), [](const GameEvent& e) { return std::holds_alternative<T>(e); }));
}

// Whole battles: the same script on the same armies plays to the same
// winner through the same events and the same final state, also when it is
// continued from a copy of the battle taken midway.
TEST(Determinism, ScriptedBattleReplaysToTheSameWinner) {
  for (GameKind kind : {GameKind::Vorsanth, GameKind::Talvorian}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const Game start = testkit::scripted_armies(24, 20, kind);

    Game a = start;
    testkit::ScriptedPlay pa;
    std::vector<GameEvent> la;
    ASSERT_TRUE(testkit::scripted_play(a, pa, la));
    // A battle worth replaying: shocks fought, units routed and eliminated.
    EXPECT_GT(pa.activations, 10u);
    EXPECT_GT(count_of<ShockEvent>(la), 0u);
    EXPECT_GT(count_of<RoutingEvent>(la), 0u);
    EXPECT_TRUE(std::any_of(a.battle.units.begin(), a.battle.units.end(),
                            [](const Unit& u) { return u.status == UnitStatus::Eliminated; }));

    Game b = start;
    testkit::ScriptedPlay pb;
    std::vector<GameEvent> lb;
    testkit::scripted_play(b, pb, lb);
    EXPECT_EQ(pa, pb);
    EXPECT_TRUE(la == lb);
    EXPECT_TRUE(a == b);

    Game c = start;
    testkit::ScriptedPlay pc;
    std::vector<GameEvent> lc;
    while (pc.activations < pa.activations / 2) ASSERT_TRUE(testkit::scripted_step(c, pc, lc));
    Game copy = c;
    testkit::ScriptedPlay pcopy = pc;
    std::vector<GameEvent> lcopy = lc;
    testkit::scripted_play(copy, pcopy, lcopy);
    EXPECT_EQ(pcopy, pa);
    EXPECT_TRUE(lcopy == la);
    EXPECT_TRUE(copy == a);
  }
}

}  // namespace
}  // namespace tolvaran
