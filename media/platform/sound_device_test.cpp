#include "media/platform/sound_device.h"

#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "testkit/sound_builder.h"

namespace tolvaran {
namespace {

using namespace std::chrono_literals;

// SDL's dummy driver: a device that plays into nothing, in time.
TEST(SoundDeviceTest, TheDefaultOutputPlaysItsSinksToTheEnd) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (int round = 0; round < 2; ++round) {  // as when the game changes
    SoundPlatform platform = machine_sound_platform();
    auto output = platform.open_output();
    ASSERT_TRUE(output) << "round " << round;
    auto sound = platform.decode_wav(testkit::wav_file(22050, 1, testkit::tone(22050, 1, 440, 0.1)));
    ASSERT_TRUE(sound);
    output->play_once(*sound, 0.5f);
    auto sink = output->new_sink();
    ASSERT_TRUE(sink);
    sink->append(std::move(*sound));
    sink->set_volume(0.3f);
    for (int i = 0; i < 300 && !sink->empty(); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(sink->empty());
    // A sink may go before or after its output.
    if (round == 0) sink.reset();
    output.reset();
  }
}

}  // namespace
}  // namespace tolvaran
