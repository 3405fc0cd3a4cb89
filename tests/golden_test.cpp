// The animation to the last bit: a long run through hostile sizes, reduced
// to a fingerprint of every particle's fields and every canvas pixel. The
// figures were taken from the first build of the animation; any change of
// compiler, flags, platform or optimisation must leave them as they are.
#include "animation_fixture.h"
#include "state_table.h"

#include <cstdint>
#include <string>

namespace {

// 64-bit FNV-1a.
std::uint64_t Fingerprint(const void* data, std::size_t size)
{
    std::uint64_t hash = 14695981039346656037ull;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return hash;
}

}  // namespace

TEST_F(Animation, ALongRunThroughManySizesIsTheSameToTheLastBit)
{
    struct Resize {
        int tick, width, height;
    };
    const Resize history[] = {{500, 800, 600}, {501, 300, 90}, {1200, 1, 1}, {1300, 4000, 3000}, {2000, 696, 480}};
    std::size_t next = 0;
    for (int tick = 1; tick <= 3000; ++tick) {
        if (next < std::size(history) && history[next].tick == tick) {
            platform::headless::Resize(Form1->WindowHandle(), history[next].width, history[next].height);
            ++next;
        }
        Tick();
    }
    const std::string table = replay::StateTable();
    const platform::PixelSurface& canvas = Canvas();
    EXPECT_EQ(table.size(), 1336914u);
    EXPECT_EQ(Fingerprint(table.data(), table.size()), 17120197473685967390ull);
    EXPECT_EQ(Fingerprint(canvas.Pixels(), static_cast<std::size_t>(canvas.Width() * canvas.Height()) * 4u),
              7057465014477518432ull);
}
