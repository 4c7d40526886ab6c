#pragma once

// What a battle asks to hear: a tag byte and an argument byte. The battle
// queues them; the sound manager plays them.

#include <cstdint>

namespace tolvaran {

enum class SoundTag : std::uint8_t {
  Missile = 0,        // argument: missile type
  MissileHit = 1,     // argument: missile type
  Select = 2,         // a unit or leader selected
  Acknowledge = 3,    // argument: the unit's rules class (255 for leaders)
  Shock = 5,          // argument bit 0: elephants take part
  StartMusic = 6,     // a battle begins
  VictoryDefeat = 7,  // argument: 1 victory, 0 defeat
};

struct SoundEvent {
  SoundTag tag = SoundTag::Select;
  std::uint8_t argument = 0;

  // The two bytes as one value: tag in the high byte.
  std::uint16_t value() const { return static_cast<std::uint16_t>(static_cast<unsigned>(tag) << 8 | argument); }
  friend bool operator==(const SoundEvent&, const SoundEvent&) = default;
};

}  // namespace tolvaran
