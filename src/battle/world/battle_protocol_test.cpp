// Tests of the battle protocol: the exact datagrams of each message id in both directions and their
// decoding back into the same call, quantisation and half precision, bounds on every count and id from
// the wire, metrics, and allocation-free sending and receiving after warm-up.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "battle/world/battle_api_transcoder.h"
#include "battle/world/battle_client_api_transcoder.h"
#include "battle/world/battle_wire_wide_read.h"
#include "battle/world/battle_world_fixture_test.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "battle/world/projectile_data.h"
#include "battle/world/protocol_test_support_test.h"
#include "core/shipped_design_data_test.h"
#include "framework/errors.h"
#include "messaging/binary_serializer.h"
#include "testing/alloc_counter.h"

namespace Korvane::Battle::Testing {
namespace {

using Lumora::AsyncApi::BinarySerializer;
using ClientToHost = BattleApiTranscoder<BinarySerializer>;
using HostToClient = BattleClientApiTranscoder<BinarySerializer>;

// [SECTION] Quantisation and half precision

TEST(NetMobDataQuantisation, AnglesAndTimerInSinglePrecision) {
  // The 8-bit step is 365 / 255, about 1.4314 degrees, and the quotient is cut toward zero: 90 /
  // 1.4314 = 62.9 gives 62. Large angles stop at 255 (400 would be 279), but negative ones wrap
  // modulo 256: -180 gives -125, stored as 131, and -30 gives -20, stored as 236. NaN becomes 0.
  struct AngleCase {
    float in;
    std::uint8_t out;
  };
  // 4.29411745 is three steps exactly in single precision; the same quotient in double lies just below 3.
  for (const AngleCase c : {AngleCase{90, 62}, AngleCase{400, 255}, AngleCase{-180, 131}, AngleCase{-30, 236},
                            AngleCase{4.29411745f, 3}, AngleCase{std::numeric_limits<float>::quiet_NaN(), 0}})
    EXPECT_EQ(NetMobData::SerializeAngle(c.in), c.out) << c.in;
  // Reading back is a plain multiplication by the step, so 255 comes out as 365 and not as an
  // angle folded into one turn.
  EXPECT_FLOAT_EQ(NetMobData::DeserializeAngle(255), 365.0f);
  struct Angle16Case {
    float in;
    std::int16_t out;
  };
  // The 16-bit form has a step of about 0.00557 degrees and saturates at both ends, unlike the
  // 8-bit one, which wraps below zero. 180 / 0.00557 is cut to 32318, 200 would need about 35909
  // and stops at 32767, and a huge negative input stops at -32768.
  for (const Angle16Case c : {Angle16Case{180, 32318}, Angle16Case{-180, -32318}, Angle16Case{200, 32767},
                              Angle16Case{-1e30f, -32768}})
    EXPECT_EQ(NetMobData::SerializeAngle16(c.in), c.out) << c.in;
  EXPECT_NEAR(NetMobData::DeserializeAngle16(32767), 182.497f, 1e-3f);
  // The timer step is 30 / 255, about 0.1176 s, again cut and not rounded: 0.1 s is 0.85 steps and
  // gives 0, 1 s is 8.5 steps and gives 8, 29.99 s gives 254. Times past 30 s stay at 255.
  struct TimerCase {
    float in;
    std::uint8_t out;
  };
  // 30 s and 2.2352941 s are whole steps in single precision; the same quotients in double lie just below
  // 255 and 19, so a field computed in double would come out one step short.
  for (const TimerCase c : {TimerCase{0.1f, 0}, TimerCase{1, 8}, TimerCase{29.99f, 254}, TimerCase{30, 255},
                            TimerCase{2.2352941f, 19}, TimerCase{45, 255}})
    EXPECT_EQ(NetMobData::SerializeMoveCooldownTimer(c.in), c.out) << c.in;
}

// The host builds pawn records with all three quantisations at once; the result must equal the field
// setters for every input, inside the usual ranges and outside (NaN, infinities, wrapped yaws, quotients
// beyond 32 bits).
TEST(NetMobDataQuantisation, PawnRecordsQuantiseAsTheFieldSetters) {
  // Compares two routes to the same three fields: the constructor from the simulation's own data,
  // and the setters called one by one. The caller supplies the wrapped yaw, because the
  // constructor folds the body angle into one turn, while the setter's route is handed the angle
  // already folded.
  const auto expectSame = [](float pitch, float yaw, float wrappedYaw, float cooldown) {
    Entities::MobData mob;
    mob.HeadAngle = pitch;
    mob.BodyAngle = yaw;
    Movement::MoveData move;
    move.MoveCooldownTimer = cooldown;
    const NetMobData built(mob, move);
    NetMobData expected;
    expected.SetRotation({pitch, wrappedYaw});
    expected.SetMoveCooldownTimer(cooldown);
    // The private fields are compared rather than the angles read back, so that a difference of a
    // single step is seen.
    EXPECT_EQ(built._rotationX, expected._rotationX) << pitch;
    EXPECT_EQ(built._rotationY, expected._rotationY) << yaw;
    EXPECT_EQ(built._moveCooldownTimer, expected._moveCooldownTimer) << cooldown;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct YawCase {
    float yaw, wrapped;
  };
  // Both 180 and -180 stay as they are, so the two ends of the range must not be folded into each
  // other. Beyond them a full turn is added or taken: 540 - 360 = 180, -190 + 360 = 170, 190 - 360
  // = -170. A yaw that is not finite counts as 0.
  for (const YawCase c : {YawCase{180, 180}, YawCase{-180, -180}, YawCase{540, 180}, YawCase{-190, 170},
                          YawCase{190, -170}, YawCase{nan, 0}, YawCase{inf, 0}, YawCase{-inf, 0}})
    expectSame(10, c.yaw, c.wrapped, 1);
  // Every 65,537th bit pattern: normal, subnormal and huge values of both signs, infinities and NaNs.
  for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 65537) {
    // The counter has 64 bits because 65537 * 65535 is exactly 0xFFFFFFFF: a 32-bit counter would
    // wrap there and the loop would not end. As 65537 is 0x10001, the upper 16 bits of the pattern
    // pass through each of their values once, and so through each sign and exponent.
    const float v = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    // A yaw outside the half turn is replaced by 45, since the expected wrapped value is known
    // here only for angles that need no wrapping. NaN fails the comparison and is replaced too.
    const float yaw = std::fabs(v) <= 180.0f ? v : 45.0f;
    expectSame(v, yaw, yaw, v);
    // The scaling by 1e-30 brings huge patterns down into and around the normal range, and the
    // changed signs pair each pitch with a yaw and a cooldown of the other sign.
    expectSame(v * 1e-30f, -yaw, -yaw, -v);
  }
  // The quotient at -2^31 and just below it, where the fast path hands over.
  for (const float q : {-2147483648.0f, -2147483904.0f}) {
    // Multiplying the wanted quotient by the step gives an input whose division lands back at that
    // quotient. -2147483904 is the next float below -2^31, as neighbouring floats are 256 apart
    // there.
    expectSame(q * NetMobData::AnglePrecision, 0, 0, q * NetMobData::MoveCooldownTimerPrecision);
    // Moves the pitch one float toward zero and the cooldown one float away from it, so the two
    // fields stand on different sides of the limit in the same record.
    expectSame(std::nextafter(q * NetMobData::AnglePrecision, 0.0f), 0, 0,
               std::nextafter(q * NetMobData::MoveCooldownTimerPrecision, -inf));
  }
}

// Between 512 and 1024 a half has steps of 0.5, so 1000.25 is a tie between 1000 and 1000.5.
// Rounding ties to even would give 0x63D0; away from zero gives 0x63D1, and the negative input
// mirrors it. Magnitudes beyond 65504, the largest finite half, stop there instead of becoming
// infinity.
TEST(HalfPrecision, TiesAwayFromZeroSaturatesAndReadsBackExactly) {
  struct Case {
    float in;
    std::uint16_t bits;
    float back;
  };
  for (const Case c :
       {Case{1000.3f, 0x63D1, 1000.5f}, Case{1000.25f, 0x63D1, 1000.5f}, Case{1000.75f, 0x63D2, 1001.0f},
        Case{100.0f, 0x5640, 100.0f}, Case{-1000.25f, 0xE3D1, -1000.5f}, Case{0, 0, 0},
        Case{1e6f, 0x7BFF, 65504.0f}, Case{-1e6f, 0xFBFF, -65504.0f},
        Case{std::ldexp(3.0f, -26), 0x0001, std::ldexp(1.0f, -24)},  // subnormal tie: away
        Case{std::ldexp(1.0f, -24), 0x0001, std::ldexp(1.0f, -24)},
        Case{std::numeric_limits<float>::quiet_NaN(), 0, 0}}) {
    EXPECT_EQ(FloatToHalfAwayFromZero(c.in), c.bits) << c.in;
    // Exact equality is right here, because each finite half has an exact float value.
    EXPECT_EQ(HalfToFloat(c.bits), c.back) << c.in;
  }
}

// The conversions as first written, through the floating-point library: the oracle of the integer forms.
std::uint16_t ReferenceFloatToHalf(float value) {
  // NaN has to leave first: it fails the range comparisons below and would reach the conversion to
  // an integer.
  if (std::isnan(value)) return 0;
  const std::uint16_t sign = std::signbit(value) ? 0x8000 : 0;
  // The work is done in double so that adding 0.5 is exact where it matters. The float just below
  // 0.5, for example, would round up to 1 in a single-precision sum and come out of floor one step
  // too high.
  const double a = std::fabs(static_cast<double>(value));
  // Takes infinity out as well, for which frexp leaves the exponent unspecified.
  if (a >= 65504.0) return static_cast<std::uint16_t>(sign | 0x7BFF);
  int exponent = 0;
  std::frexp(a, &exponent);
  // frexp gives a fraction in [0.5, 1), while a half stores one in [1, 2), so the exponent is one
  // lower. 1000.25 gives 10 from frexp and e = 9.
  const int e = exponent - 1;
  // Zero keeps its sign, so -0.0 becomes 0x8000. It has no leading one bit, and without this
  // return q - 1024 below would wrap around.
  if (a == 0) return sign;
  // Below 2^-14 a half is a plain count of 2^-24 steps. If that count rounds up to 1024, the bits
  // are 0x0400, which is the smallest normal half, so this carry needs no case of its own.
  if (e < -14)
    return static_cast<std::uint16_t>(sign | static_cast<std::uint32_t>(std::floor(std::ldexp(a, 24) + 0.5)));
  // Scales the value into [1024, 2048), that is the ten mantissa bits with the leading one, and
  // rounds ties up in magnitude. For 1000.25: 1000.25 * 2 + 0.5 = 2001.
  const auto q = static_cast<std::uint32_t>(std::floor(std::ldexp(a, 10 - e) + 0.5));
  // The leading one is added, not masked off, so that a mantissa rounded up to 2048 carries into
  // the exponent: 2047.9 gives q = 2048 and the bits of 2048.0. For 1000.25 the sum is (24 << 10)
  // + 977 = 0x63D1.
  const std::uint32_t bits = (static_cast<std::uint32_t>(e + 15) << 10) + (q - 1024);
  return static_cast<std::uint16_t>(sign | (bits >= 0x7C00 ? 0x7BFF : bits));
}
float ReferenceHalfToFloat(std::uint16_t half) {
  const int exponent = (half >> 10) & 0x1F;
  const int mantissa = half & 0x3FF;
  double value = 0;
  // Exponent 0 means no leading one: the mantissa alone counts steps of 2^-24.
  if (exponent == 0) {
    value = std::ldexp(static_cast<double>(mantissa), -24);
  } else if (exponent == 31) {
    value = mantissa == 0 ? INFINITY : NAN;
  } else {
    // The 25 is the exponent bias of 15 plus the ten mantissa bits, which are taken here as an
    // integer. For 0x5640: exponent 21, mantissa 576, so 1600 * 2^-4 = 100.
    value = std::ldexp(static_cast<double>(mantissa + 1024), exponent - 25);
  }
  // Negating the finished value, not the mantissa, keeps the sign of zero: 0x8000 gives -0.0,
  // which the comparison by bits below tells apart from +0.0.
  return static_cast<float>((half & 0x8000) != 0 ? -value : value);
}

TEST(HalfPrecision, IntegerFormsMatchTheLibraryFormsEverywhere) {
  // Comparisons in this test go through the bit pattern, because == finds NaN unequal to itself
  // and takes -0.0 for +0.0.
  const auto bitsOf = [](float f) { return std::bit_cast<std::uint32_t>(f); };
  const auto fromBits = [](std::uint32_t b) { return std::bit_cast<float>(b); };
  std::vector<float> inputs;
  for (std::uint32_t h = 0; h < 0x10000; ++h) {
    const auto half = static_cast<std::uint16_t>(h);
    // HalfToFloat is settled against the reference first; the lines and loops after it then use it
    // and the other scalar forms as the standard for the faster ones.
    ASSERT_EQ(bitsOf(HalfToFloat(half)), bitsOf(ReferenceHalfToFloat(half))) << std::hex << h;
    ASSERT_EQ(HalfIsFinite(half), std::isfinite(HalfToFloat(half))) << std::hex << h;
    if (HalfIsFinite(half)) {
      ASSERT_EQ(bitsOf(FiniteHalfToFloat(half)), bitsOf(HalfToFloat(half))) << std::hex << h;
    }
    // Each half value, the tie between it and the next, and one step on either side of both.
    const float value = ReferenceHalfToFloat(half);
    // For h = 0xFFFF the cast wraps to 0, but that half is a NaN and is skipped on the next line,
    // so the wrapped neighbour is not used.
    const float next = ReferenceHalfToFloat(static_cast<std::uint16_t>(h + 1));
    if (!std::isfinite(value)) continue;
    // The midpoint needs one mantissa bit more than a half has, so it is exact in a float: between
    // 1000 and 1000.5 it is 1000.25. After the largest finite half the neighbour is infinity and
    // has no midpoint, so the value itself is used again.
    const float tie = std::isfinite(next) ? value + (next - value) / 2 : value;
    for (const float f : {value, tie}) {
      inputs.push_back(f);
      // One up or down in the bit pattern is the neighbouring float in magnitude. At zero the step
      // down wraps: 0x00000000 - 1 is 0xFFFFFFFF and 0x80000000 - 1 is 0x7FFFFFFF. Both are NaNs
      // and serve as two more inputs.
      inputs.push_back(fromBits(bitsOf(f) + 1));
      inputs.push_back(fromBits(bitsOf(f) - 1));
    }
  }
  // Every float exponent, sign, infinities and NaNs, in steps through the whole bit space.
  for (std::uint64_t b = 0; b <= 0xFFFFFFFFull; b += 65521)
    inputs.push_back(fromBits(static_cast<std::uint32_t>(b)));
  for (const float f : inputs)
    ASSERT_EQ(FloatToHalfAwayFromZero(f), ReferenceFloatToHalf(f)) << std::hex << bitsOf(f);

  // The three-lane forms of the sync path against the scalar ones: each input in every lane, beside
  // neighbours from other ranges (a lane that leaves the vector form must not change the others).
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    // The lanes take inputs at three different shifts, taken modulo the size, so over the whole
    // loop each input passes once through x, y and z. The list is ordered by half value, and the
    // long shifts put values of unlike ranges side by side.
    const glm::vec3 v{inputs[i], inputs[(i + 7919) % inputs.size()], inputs[(i + 104729) % inputs.size()]};
    const std::uint64_t packed = PackHalves(v);
    // The layout of a packed vector: x in the low 16 bits, then y, then z, with the top 16 bits
    // zero.
    const std::uint64_t expected = std::uint64_t{FloatToHalfAwayFromZero(v.x)} |
                                   std::uint64_t{FloatToHalfAwayFromZero(v.y)} << 16 |
                                   std::uint64_t{FloatToHalfAwayFromZero(v.z)} << 32;
    ASSERT_EQ(packed, expected) << std::hex << bitsOf(v.x) << " " << bitsOf(v.y) << " " << bitsOf(v.z);
    // Starts as all ones, and the expected top 16 bits are zero, so this also fixes that
    // StoreHalves writes eight bytes and not six. A caller must have that room behind the
    // position.
    std::uint64_t stored = ~0ull;
    StoreHalves(reinterpret_cast<std::uint8_t*>(&stored), v);
    ASSERT_EQ(stored, expected) << std::hex << bitsOf(v.x) << " " << bitsOf(v.y) << " " << bitsOf(v.z);
  }
  for (std::uint32_t h = 0; h < 0x10000; ++h) {
    // Multiplying by an odd number modulo 65536 permutes the 16-bit values and inverting them
    // reverses their order, so y and z pass through each pattern as well, in another order than x.
    const auto x = static_cast<std::uint16_t>(h), y = static_cast<std::uint16_t>(h * 40503u),
               z = static_cast<std::uint16_t>(~h);
    glm::vec3 out{1, 2, 3};
    // The infinity in the top 16 bits stands in the lane that belongs to no coordinate. It must
    // not make a finite vector look infinite, so the check has to leave that lane out.
    const bool finite = UnpackFiniteHalves(
        std::uint64_t{x} | std::uint64_t{y} << 16 | std::uint64_t{z} << 32 | 0x7C00ull << 48, out);
    ASSERT_EQ(finite, HalfIsFinite(x) && HalfIsFinite(y) && HalfIsFinite(z)) << std::hex << h;
    // Room for four floats, although the checks below look at three: the fourth may be overwritten
    // by a vector store.
    float stored[4] = {1, 2, 3, 4};
    ASSERT_EQ(StoreFiniteHalves(std::uint64_t{x} | std::uint64_t{y} << 16 | std::uint64_t{z} << 32,
                                reinterpret_cast<std::uint8_t*>(stored)),
              finite)
        << std::hex << h;
    if (finite) {
      ASSERT_EQ(glm::vec3(stored[0], stored[1], stored[2]), out) << std::hex << h;
      ASSERT_EQ(bitsOf(out.x), bitsOf(FiniteHalfToFloat(x))) << std::hex << h;
      ASSERT_EQ(bitsOf(out.y), bitsOf(FiniteHalfToFloat(y))) << std::hex << h;
      ASSERT_EQ(bitsOf(out.z), bitsOf(FiniteHalfToFloat(z))) << std::hex << h;
    } else {
      // On a refusal the output keeps its earlier contents, so a caller may test the result
      // afterwards without having lost the old position.
      ASSERT_EQ(out, glm::vec3(1, 2, 3));
      ASSERT_EQ(glm::vec3(stored[0], stored[1], stored[2]), glm::vec3(1, 2, 3));
    }
  }
}

// [SECTION] Client to host

class ClientToHostTest : public BattleWorldTest {
 protected:
  // The test's own record is put into the client's world after the base fixture is ready. Session
  // 7 in it is what turns the client's own id (0:3) into the host's id (7:3) on the wire.
  void SetUp() override {
    BattleWorldTest::SetUp();
    GameModeData clientCopy;
    clientCopy._sessionId = 7;  // the host's session, kept in the client's record
    EntitiesWorld::CreateSession(Client(), clientCopy);
  }
  CapturingSender sender;
  // The same transcoder type serves both ends: built on a sender it encodes calls into datagrams,
  // built on an interface it decodes datagrams into calls. The tests join the two by delivering
  // the captured bytes by hand.
  ClientToHost client{&sender, nullptr};
  RecordingBattleApi host;
  ClientToHost hostSide{&host};
};

TEST_F(ClientToHostTest, GoldenDatagramsDecodeIntoTheSameCall) {
  // The fields get values that can be told apart in the bytes: three flag bytes of 1, 2 and 3,
  // then tick 9 and group 4, so that two swapped fields would show in the golden datagram.
  NetInputData input;
  input.FireDirection = {0, 0, 1};
  input.RotYaw = 90;
  input.RotPitch = -10;
  input.ClientTime = 12.5f;
  input.RealTimeOfInput = 3;
  input.PlayerRoomId = PlayerId(0, 3);
  input.FlagSet1 = 1;
  input.FlagSet2.Value = 2;
  input.FlagSet3 = 3;
  input.InputTick = 9;
  input.GoToGroup = 4;

  struct Case {
    std::function<void()> call;
    EChannel channel;
    // The first eight bytes are the header: four of ApiData, a byte of 1, the message id, and the
    // body size with its low byte first. The body follows, filled with zeros to a multiple of
    // eight.
    const char* bytes;
    const char* decoded;
  };
  // 0x83 is 131, or 16 * (7 + 1) + 3.
  const PlayerId me(0, 3);  // host id (7:3), raw 0x83
  // The wire order is not the order of the parameters. RunCheat sends its two integers first, then
  // the id, then the text as a length byte and its characters, and a length byte of FF stands for
  // no text, as opposed to an empty one. StartPlay has 8 + 4 + 1 bytes, padded to 16, which is the
  // 10 in its header.
  const std::vector<Case> cases = {
      {[&] { client.StartPlay(0x0102030405060708, 0x0A0B0C0D, false); }, EChannel::Reliable,
       "00 00 00 00 01 64 10 00 08 07 06 05 04 03 02 01 0D 0C 0B 0A 00 00 00 00",
       "StartPlay 72623859790382856 168496141 0"},
      {[&] { client.RequestBattleExit(me); }, EChannel::Reliable,
       "00 00 00 00 01 65 08 00 83 00 00 00 00 00 00 00", "RequestBattleExit (7:3)"},
      {[&] { client.SendInput(input); }, EChannel::Unreliable,
       "00 00 00 00 01 68 28 00 00 00 00 00 00 00 00 00 00 00 80 3F 00 00 B4 42 00 00 20 C1 00 00 48 41 "
       "00 00 40 40 83 00 01 02 03 09 04 00 00 00 00 00",
       "SendInput (7:3)"},
      {[&] { client.BuyMedKit(me); }, EChannel::Reliable, "00 00 00 00 01 6F 08 00 83 00 00 00 00 00 00 00",
       "BuyMedKit (7:3)"},
      {[&] { client.BuyAmmo(me); }, EChannel::Reliable, "00 00 00 00 01 71 08 00 83 00 00 00 00 00 00 00",
       "BuyAmmo (7:3)"},
      {[&] { client.ForceRespawn(me); }, EChannel::Reliable,
       "00 00 00 00 01 72 08 00 83 00 00 00 00 00 00 00", "ForceRespawn (7:3)"},
      {[&] { client.ReadyRespawn(me); }, EChannel::Reliable,
       "00 00 00 00 01 74 08 00 83 00 00 00 00 00 00 00", "ReadyRespawn (7:3)"},
      {[&] { client.ResultsReceived(); }, EChannel::Reliable, "00 00 00 00 01 F1 00 00", "ResultsReceived"},
      {[&] { client.RunCheat(me, "god", 5, -1); }, EChannel::Reliable,
       "00 00 00 00 01 FF 10 00 05 00 00 00 FF FF FF FF 83 00 03 67 6F 64 00 00",
       "RunCheat (7:3) 'god' 5 -1"},
      {[&] { client.RunCheat(me, std::nullopt, 0, 0); }, EChannel::Reliable,
       "00 00 00 00 01 FF 10 00 00 00 00 00 00 00 00 00 83 00 FF 00 00 00 00 00", "RunCheat (7:3) none 0 0"},
  };
  for (const Case& c : cases) {
    // The sender and the host keep what they get, so both are emptied for the checks of one
    // datagram and one call per case.
    sender.Sent.clear();
    host.Calls.clear();
    c.call();
    ASSERT_EQ(sender.Sent.size(), 1u) << c.decoded;
    EXPECT_EQ(ToHex(sender.Sent[0].Bytes), c.bytes) << c.decoded;
    EXPECT_EQ(sender.Sent[0].Channel, c.channel) << c.decoded;
    // The host end reads exactly the bytes just compared, so the golden text covers writing and
    // reading together.
    Deliver(hostSide, sender.Sent[0].Bytes);
    EXPECT_EQ(host.Calls, std::vector<std::string>{c.decoded});
  }
  // The recorded call names just the player, so the contents of the input are checked here, after
  // the loop; SendInput occurs in one case, and the later ones leave LastInput alone.
  EXPECT_EQ(host.LastInput.FireDirection, glm::vec3(0, 0, 1));
  EXPECT_EQ(host.LastInput.GoToGroup, 4);
  EXPECT_TRUE(host.LastInput.UseState());
}

TEST_F(ClientToHostTest, PingIsAcceptedUnknownIdsAndBadPlayerIdsAreDropped) {
  // It is not passed to the transcoders: that it exists during the calls is enough for them to
  // count into it.
  CountingMetrics metrics;
  Deliver(hostSide, Hex("00 00 00 00 01 00 00 00"));
  EXPECT_TRUE(host.Calls.empty());
  // The size counts the header too: a ping has no body and gives 8.
  EXPECT_EQ(metrics["RecvMsgSize.Ping"], 8);
  EXPECT_EQ(metrics["MsgExecTime.Ping"], 1);

  try {
    // Id 0x32 is 50. An unknown id has its own exception type, apart from the FormatException for
    // a bad body, and its text names the number.
    Deliver(hostSide, Hex("00 00 00 00 01 32 00 00"));
    ADD_FAILURE();
  } catch (const Lumora::ArgumentOutOfRangeException& e) {
    EXPECT_NE(std::string(e.what()).find("MessageId: 50"), std::string::npos) << e.what();
  }
  for (const char* raw : {"00 00", "0F 00", "E0 FF", "FF FF"}) {  // 0, 15, 65504, 65535
    // A BuyMedKit body whose first two bytes are the id under test, low byte first, so "E0 FF" is
    // 65504. The ids are taken from both ends of the 16-bit range.
    const auto bytes = Hex(std::string("00 00 00 00 01 6F 08 00 ") + raw + " 00 00 00 00 00 00");
    EXPECT_THROW(Deliver(hostSide, bytes), Lumora::FormatException) << raw;
  }
  EXPECT_TRUE(host.Calls.empty());
  EXPECT_EQ(metrics["RecvMsgSize"], 8) << "refused messages are not counted";

  // A boolean byte other than 1 reads as false.
  Deliver(hostSide, Hex("00 00 00 00 01 64 10 00 01 00 00 00 00 00 00 00 02 00 00 00 00 00 00 00"));
  EXPECT_EQ(host.Calls.back(), "StartPlay 1 2 0");
  // Eight header bytes and a body of 16.
  EXPECT_EQ(metrics["RecvMsgSize.StartPlay"], 24);
}

// [SECTION] Host to client

class HostToClientTest : public BattleWorldTest {
 protected:
  // Uses EXPECT and not ASSERT, since a fatal assertion can return only from a function without a
  // result. For the same reason an empty datagram is returned when nothing was sent, where back()
  // on an empty vector would be undefined.
  Datagram Only() {
    EXPECT_EQ(sender.Sent.size(), 1u);
    return sender.Sent.empty() ? Datagram{} : sender.Sent.back();
  }
  // Supplies the shoot point that the pawns below refer to. Its position is what a standing pawn
  // gets on reading.
  OnePointMap map;
  CapturingSender sender;
  HostToClient host{&sender, nullptr};
  RecordingClientApi client;
  HostToClient clientSide{&client};
};

// The pawn-list readers to compare with the interface: the portable one always, the wide one where this
// processor has it. Restores the process-wide choice on leaving.
struct ReaderChoice {
  ReaderChoice() = default;
  // A copy would switch the choice back when it is destroyed, while the test that holds the first
  // object is still running.
  ReaderChoice(const ReaderChoice&) = delete;
  ReaderChoice& operator=(const ReaderChoice&) = delete;
  // Runs on each way out of a test, also when an ASSERT returns early or an exception passes
  // through, so a test that switched to the portable reader does not leave it on for the next one.
  ~ReaderChoice() { Api::WideSyncReaders::SetActive(true); }
  static std::vector<bool> Forms() {
    if (Api::WideSyncReaders::Supported()) return {false, true};
    return {false};
  }
};

// A moving pawn takes 24 bytes: flags, two bytes of shoot point, three halves, state, HP, drone
// targets, the 16-bit yaw, pitch, ammo, two buff bytes, cooldown, slot and tick. Here yaw 90 is 1F
// 3F (16159), pitch -30 is EC (236), a cooldown of 30 s is FF and the flags are 41.
NetMobData MovingMob() {
  NetMobData m;
  m.Id = PlayerId(3, 2);
  m.ShootPointIndex = OnePointMap::PointRaw;
  m.Position = {1000.25f, 100.0f, -1000.25f};
  m.SetVisibility(true);
  m.SetServerMoving(true);
  m.State = 0x0403;
  m.HP = 150;
  m.DroneTargets = 5;
  m.SetRotation({-30, 90});
  m.Ammo = 30;
  m.ActivePerk = GDI::Perks::BuffKind::Active_Concentration;
  m.ActiveDefenceConsumable = GDI::Perks::BuffKind::Medkit;
  m.SetMoveCooldownTimer(30);
  m.InputTick = 7;
  return m;
}

// Without the moving flag the three halves are left out and the record has 18 bytes. Yaw -180 is
// -32318, sent as C2 81, and a cooldown of 1 s is 08.
NetMobData StandingMob() {
  NetMobData m;
  m.Id = PlayerId(3, 5);
  m.ShootPointIndex = OnePointMap::PointRaw;
  m.Position = {99, 99, 99};  // not sent: the reader takes the shoot point's
  m.SetVisibility(true);
  m.State = 0x0400;
  m.HP = 100;
  m.SetRotation({0, -180});
  m.Ammo = 5;
  m.SetMoveCooldownTimer(1);
  return m;
}

TEST_F(HostToClientTest, GoldenDatagramsDecodeIntoTheSameCall) {
  const NetMobData mobs[] = {MovingMob(), StandingMob()};
  NetGameModeData mode;
  mode.PlayTime = 12.5f;
  mode.PlayerStates[0] = GameModes::GameMode::EState::GameLoop;
  mode.PlayerStates[1] = GameModes::GameMode::EState::Ending;
  // Sets the session of the score table before its rows are filled.
  mode.Score.Reset(3);
  mode.Score._teamScores[0] = 5;
  mode.Score._teamScores[1] = 9;
  mode.Score.Table._scores[0].Time = 1;
  mode.Score.Table._scores[0].Score = 10;
  mode.Score.Table._scores[0].Kills = 1;
  mode.Score.Table._scores[0].Death = 2;
  // Decides how many states and score rows go out. With two players the body is 4 + 1 + 2 + 1 of
  // padding + 4 of team scores + 1 + 3 of padding + 2 rows of 12, which is 40, or 28 in
  // hexadecimal.
  mode._playersCount = 2;
  NetTargetData target;
  target.Id = 4;
  target.Point = Movement::ShootPointId::FromRawData(OnePointMap::PointRaw);
  target.Lifetime = 10;
  target.Health = 100;
  target.Type = GDI::EntityType(0x6801);
  NetShotData shot;
  shot.Source = PlayerId(3, 1);
  shot.Position = {1, 2, 3};
  shot.Direction = {0, 0, 1};
  shot.SetIsPiercingBullet(true);
  Entities::MobDeathEvent death;
  death.HitPoint = {1, 2, 3};
  death.HitDirection = {0, 0, 1};
  death.Killer = PlayerId(3, 4);
  death.Victim = PlayerId(3, 5);
  death.Weapon = GDI::Item(GDI::EntityType(0x1234), 5);
  ContractCounters contract{};
  // Counting up from 1 gives each counter another value, so a missing or swapped one is seen in
  // the bytes. The id follows them as 32 00, which is 16 * 3 + 2.
  for (int i = 0; i < 18; ++i) contract[i] = static_cast<std::uint16_t>(i + 1);
  EventCounters events{};
  for (int i = 0; i < 10; ++i) events[i] = static_cast<std::uint16_t>(i + 1);
  // The events with a time are sent as gaps in steps of 0.2 s, one byte each: from 1.0 to 1.6 is 3
  // steps, and from 1.6 to 62 would be 302 steps and is held at 255. LastTragetShots carries a
  // count instead, sent as the plain byte 07.
  const BotLog logs[] = {{BotLog::EEvent::SearchTarget, 1.0f},
                         {BotLog::EEvent::LastTragetShots, 7},
                         {BotLog::EEvent::AimTarget, 1.6f},
                         {BotLog::EEvent::Shoot, 62.0f}};

  struct Case {
    std::function<void()> call;
    EChannel channel;
    const char* bytes;
    const char* decoded;
  };
  // The state messages go out unreliably and the single events reliably, and the channel is part
  // of what each case fixes. The leading 03 in most of the headers is the battle session given as
  // the last argument.
  const std::vector<Case> cases = {
      {[&] { host.StatusMessage(EBattleApiMessage::StartPlay, EMessageStatus::SessionNotReadyYet); },
       EChannel::Reliable, "00 00 00 00 01 01 08 00 64 02 00 00 00 00 00 00", "StatusMessage 100 2"},
      {[&] { host.PingInfo(); }, EChannel::Reliable, "00 00 00 00 01 66 00 00", "PingInfo"},
      {[&] { host.MobDeathEvent(death, 3); }, EChannel::Reliable,
       "03 00 00 00 01 6E 20 00 00 00 80 3F 00 00 00 40 00 00 40 40 00 00 00 00 00 00 00 00 00 00 80 3F "
       "03 00 04 00 05 00 00 00",
       "MobDeath (0:5) (0:4) 0 3"},
      {[&] { host.TakeKillStreaks(PlayerId(3, 2), Lumora::Utils::Int16Flags(0x0105), 40, 3, 3); },
       EChannel::Reliable, "03 00 00 00 01 6F 08 00 03 00 05 01 28 00 02 03",
       "TakeKillStreaks (0:2) 261 40 3 3"},
      {[&] { host.TakeContractCounters(PlayerId(3, 2), contract, 3); }, EChannel::Reliable,
       "03 00 00 00 01 70 28 00 03 00 01 00 02 00 03 00 04 00 05 00 06 00 07 00 08 00 09 00 0A 00 0B 00 0C "
       "00 "
       "0D 00 0E 00 0F 00 10 00 11 00 12 00 32 00",
       "TakeContractCounters (0:2) 18 3"},
      {[&] { host.TakeEventCounters(PlayerId(3, 2), events, 3); }, EChannel::Reliable,
       "03 00 00 00 01 71 18 00 03 00 01 00 02 00 03 00 04 00 05 00 06 00 07 00 08 00 09 00 0A 00 32 00",
       "TakeEventCounters (0:2) 10 3"},
      {[&] { host.SyncMobs(mobs, 12.5f, 3); }, EChannel::Unreliable,
       "03 00 00 00 01 C9 30 00 00 00 48 41 02 41 0D 00 D1 63 40 56 D1 E3 03 04 96 00 05 00 1F 3F EC 1E 03 "
       "08 FF "
       "02 07 01 0D 00 00 04 64 00 00 00 C2 81 00 05 00 00 08 05 00 00",
       "SyncMobs 2 12.500000 0"},
      {[&] { host.SyncGameMode(mode, 3); }, EChannel::Unreliable,
       "03 00 00 00 01 CA 28 00 00 00 48 41 02 14 1E 00 05 00 09 00 02 00 00 00 00 00 80 3F 0A 00 01 00 02 "
       "00 00 "
       "00 00 00 00 00 00 00 00 00 00 00 00 00",
       "SyncGameMode 12.500000"},
      {[&] { host.SyncTargets(std::span(&target, 1), 2.0f, 3); }, EChannel::Unreliable,
       "03 00 00 00 01 CB 10 00 00 00 00 40 01 00 0D 04 00 00 20 41 64 00 01 68", "SyncTargets 1 2.000000"},
      {[&] { host.InputNetLatencySync(PlayerId(3, 5), 2.0f, 3); }, EChannel::Unreliable,
       "03 00 00 00 01 CD 08 00 00 00 00 40 35 00 03 00", "InputNetLatencySync (0:5) 2.000000 3"},
      {[&] { host.SyncShot(shot, 2.0f, 3); }, EChannel::Unreliable,
       "03 00 00 00 01 CE 20 00 00 00 00 40 00 00 80 3F 00 00 00 40 00 00 40 40 00 00 00 00 00 00 00 00 00 "
       "00 80 3F "
       "01 02 00 00",
       "SyncShot (0:1) 1 2.000000"},
      {[&] { host.TakeRewards({}, 128, 7); }, EChannel::Reliable,
       "07 00 00 00 01 F2 08 00 07 00 80 00 00 00 00 00", "TakeRewards 0 128 7"},
      {[&] { host.Log(InlineText62("bot"), 5, 1, 2, 10, 4, 1, logs, 3); }, EChannel::Unreliable,
       "03 00 00 00 01 F1 20 00 00 00 80 3F 0A 00 04 00 01 00 01 02 05 03 62 6F 74 00 01 00 01 07 03 00 00 "
       "01 03 "
       "02 FF 04 00 00",
       "Log bot 5 4"},
  };
  for (const Case& c : cases) {
    sender.Sent.clear();
    client.Calls.clear();
    c.call();
    const Datagram d = Only();
    EXPECT_EQ(ToHex(d.Bytes), c.bytes) << c.decoded;
    EXPECT_EQ(d.Channel, c.channel) << c.decoded;
    Deliver(clientSide, d.Bytes);
    EXPECT_EQ(client.Calls, std::vector<std::string>{c.decoded});
  }

  // Only Calls was emptied between the cases, so the records of the SyncMobs case are still here.
  ASSERT_EQ(client.Mobs.size(), 2u);
  EXPECT_EQ(client.Mobs[0].Position, glm::vec3(1000.5f, 100.0f, -1000.5f));
  // The host sent id (3:2). The client end puts its own session 0 into the ids it reads, here and
  // in the texts above.
  EXPECT_EQ(client.Mobs[0].Id, PlayerId(0, 2));
  EXPECT_EQ(client.Mobs[1].Position, glm::vec3(10, 1, -4)) << "a standing pawn reads back on its shoot point";
  EXPECT_EQ(client.LastMode.PlayerStates[1], GameModes::GameMode::EState::Ending);
  // The mode was sent for two players, so slots from 2 on read as None.
  EXPECT_EQ(client.LastMode.PlayerStates[2], GameModes::GameMode::EState::None);
  EXPECT_EQ(client.LastMode.Score.Table[0].Id, PlayerId(0, 0));
  ASSERT_EQ(client.Logs.size(), 4u);
  EXPECT_EQ(client.Logs[1].Event, BotLog::EEvent::LastTragetShots);
  EXPECT_EQ(client.Logs[1].Data, 7.0f);
  EXPECT_FLOAT_EQ(client.Logs[2].Data, 0.6f);
  // Time on the client starts from zero and adds up the gaps: 3 * 0.2 = 0.6, then 0.6 + 255 * 0.2
  // = 51.6.
  EXPECT_FLOAT_EQ(client.Logs[3].Data, 51.6f) << "a gap past 51 s is written as 255 steps";
}

TEST_F(HostToClientTest, WelcomeAndPlayerRecordsCarryTheSessionAndClientIds) {
  Common::Core::Testing::UseShippedDesignData();
  const GameModes::BattleMatchSetting setting(GDI::EntityType(0xC003), 0,
                                              GDI::Matches::MatchInfo::EMapAppearance::Day);
  NetPlayerData players[2];
  players[0].Id = PlayerId(9, 0);
  players[0].Uid = 1001;
  players[0].Name = InlineText62("Ann");
  players[1].Id = PlayerId(9, 1);
  players[1].Name = InlineText62("Bob");
  // The wind has three components here, but the client sees (2, 0, -1): the vertical 5 does not
  // survive the trip.
  host.Welcome(77, 9, 1, Lumora::Guid(), 12, 3, setting, {2, 5, -1}, players);
  const Datagram d = Only();
  const auto header = MessageHeader::FromBuffer(d.Bytes, 0);
  EXPECT_EQ(header.ApiData, 9) << "the battle session travels in ApiData";
  EXPECT_EQ(header.MessageType, 116);
  // The header has eight bytes, so a body offset of 20 is byte 28 of the datagram. The offsets are
  // fixed here one by one, as this message has no golden text.
  EXPECT_EQ(d.Bytes[8 + 20], 9) << "BattleSession at body offset 20";
  EXPECT_EQ(d.Bytes[8 + 22], 1) << "RoomId";
  EXPECT_EQ(d.Bytes[8 + 38], 2) << "player count";
  Deliver(clientSide, d.Bytes);
  EXPECT_EQ(client.Calls.back(), "Welcome 77 9 1 12 3 49155 2");
  EXPECT_EQ(client.WelcomeWind, glm::vec3(2, 0, -1));
  ASSERT_EQ(client.WelcomePlayers.size(), 2u);
  EXPECT_EQ(client.WelcomePlayers[1].Id, PlayerId(0, 1));
  EXPECT_EQ(client.WelcomePlayers[0].Name.ToString(), "Ann");

  sender.Sent.clear();
  host.SyncPlayer(players[0], 9);
  Deliver(clientSide, Only().Bytes);
  EXPECT_EQ(client.Calls.back(), "SyncPlayer (0:0) Ann 9");
  EXPECT_EQ(client.LastPlayer.Uid, 1001u);

  sender.Sent.clear();
  Common::Core::BattleResults results;
  // This field holds a raw number and not a PlayerId, so it is easily missed when ids are
  // translated. The check below requires the raw value of (0:1) on the client, not that of (9:1).
  results.PlayerId = PlayerId(9, 1).Raw();
  host.TakeResults(results, 9, "key");
  Deliver(clientSide, Only().Bytes);
  EXPECT_EQ(client.Calls.back(), "TakeResults " + std::to_string(PlayerId(0, 1).Raw()) + " 9 key");

  sender.Sent.clear();
  const std::uint8_t rewards[] = {1, 2, 3};
  host.TakeRewards(rewards, 128, 9);
  Deliver(clientSide, Only().Bytes);
  // The list crosses with its length: the three bytes arrive without the zeros that fill up the
  // body.
  EXPECT_EQ(client.Rewards, (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(HostToClientTest, EmptyListsAndEmptyLog) {
  host.SyncTargets({}, 1.0f, 3);
  Deliver(clientSide, Only().Bytes);
  EXPECT_TRUE(client.Calls.empty()) << "no targets: no call";
  sender.Sent.clear();
  // Empty lists are not treated alike: without targets the client gets no call, while an empty
  // pawn list does arrive, with its time.
  host.SyncMobs({}, 1.0f, 3);
  Deliver(clientSide, Only().Bytes);
  EXPECT_EQ(client.Calls, std::vector<std::string>{"SyncMobs 0 1.000000 0"});
  sender.Sent.clear();
  host.Log(InlineText62(), 1, 0, 0, 0, 0, 0, {}, 3);
  // The name, the times and the entries are all empty, so the two counts checked below must be
  // written as zero and not left out.
  const Datagram d = Only();
  EXPECT_EQ(d.Bytes[8], 0);       // time 0 …
  EXPECT_EQ(d.Bytes[8 + 18], 0);  // … no target shots
  Deliver(clientSide, d.Bytes);
  EXPECT_TRUE(client.Logs.empty());
}

// Every count and id is checked before anything is read or stored; the message is dropped whole.
TEST_F(HostToClientTest, HostileCountsAndIdsAreFormatErrors) {
  // In the lists of 17, 21 and 17 (hexadecimal 11, 15 and 11) the count is one above the limit.
  // TakeRewards announces nine bytes in a body of eight. Table index 65488 is 16 below 65504, one
  // of the raw ids refused in the host's test, and slot 16 is the first past the sixteen slots.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"SyncMobs of 17", "03 00 00 00 01 C9 08 00 00 00 00 00 11 00 00 00"},
      {"SyncTargets of 21", "03 00 00 00 01 CB 08 00 00 00 00 00 15 00 00 00"},
      {"game mode players 17", "03 00 00 00 01 CA 08 00 00 00 00 00 11 00 00 00"},
      {"TakeRewards past the body", "03 00 00 00 01 F2 08 00 03 00 80 00 09 00 00 00"},
      {"slot 16 in MobDeath",
       "03 00 00 00 01 6E 20 00 00 00 80 3F 00 00 00 40 00 00 40 40 00 00 00 00 00 00 00 00 00 00 80 3F "
       "03 00 10 00 05 00 00 00"},
      {"table index 65488", "03 00 00 00 01 CD 08 00 00 00 00 40 D0 FF 03 00"},
      {"Log delta past the log",
       "03 00 00 00 01 F1 18 00 00 00 80 3F 00 00 00 00 00 00 00 00 00 00 01 00 05 01 00 00 00 00 00 00"},
      {"Log count past the body", "03 00 00 00 01 F1 10 00 00 00 80 3F 00 00 00 00 00 00 00 00 00 00 00 00"},
  };
  for (const auto& [what, bytes] : cases) {
    EXPECT_THROW(Deliver(clientSide, Hex(bytes)), Lumora::Exception) << what;
  }
  EXPECT_TRUE(client.Calls.empty()) << ::testing::PrintToString(client.Calls);

  // A standing record whose shoot point is not on this map is left out; the others arrive.
  NetMobData lost = StandingMob();
  // The moving record after it must still be read from the right place, so the reader has to pass
  // over the unplaceable one in full before leaving it out.
  lost.ShootPointIndex = 0x21;
  const NetMobData two[] = {lost, MovingMob()};
  host.SyncMobs(two, 1.0f, 3);
  Deliver(clientSide, Only().Bytes);
  ASSERT_EQ(client.Mobs.size(), 1u);
  EXPECT_EQ(client.Mobs[0].Id, PlayerId(0, 2));

  // A half that is not finite drops the message.
  auto bytes = Only().Bytes;
  sender.Sent.clear();
  host.SyncMobs(std::span(&two[1], 1), 1.0f, 3);
  bytes = Only().Bytes;
  // Body offset 8 is the x half of the first pawn: 4 bytes of time, 1 of count, 1 of flags and 2
  // of shoot point stand before it. The two bytes together are 0x7C00, low byte first.
  bytes[8 + 8] = 0x00;
  bytes[8 + 9] = 0x7C;  // +infinity
  EXPECT_THROW(Deliver(clientSide, bytes), Lumora::FormatException);
}

// The sync path writes and reads the records through the binary field cursor; other callers through the
// serializer interface. Both give the same bytes from every start offset, and read back the same record.
TEST_F(HostToClientTest, RecordsGiveTheSameBytesThroughTheCursorAndTheInterface) {
  NetGameModeData full;
  full.PlayTime = 3;
  full._playersCount = 16;
  full.Score.Reset(3);
  // Every field of every row distinct, so that a row written or read as words shows a shifted byte.
  const auto row = [](int i) {
    GameModes::ScoreRecord r;
    r.Score = static_cast<std::uint16_t>(0x1100 + i);
    r.Kills = static_cast<std::uint8_t>(0x20 + i);
    r.HeadShots = static_cast<std::uint8_t>(0x40 + i);
    r.Death = static_cast<std::uint8_t>(0x60 + i);
    r.Time = 0.5f + static_cast<float>(i);
    return r;
  };
  for (int i = 0; i < 16; ++i) {
    full.Score.Table._scores[i] = row(i);
    full.PlayerStates[i] = static_cast<GameModes::GameMode::EState>(1 + i % 4);
  }
  full.Score._teamScores[0] = 0x0102;
  full.Score._teamScores[1] = 0x0304;
  NetTargetData movable;
  movable.Flags[0] = true;
  movable.Position = {1, 2, 3};
  movable.Health = 7;
  NetShotData shot;
  shot.Source = PlayerId(3, 1);
  shot.Direction = {0, 1, 0};
  // Lead bytes push the record to the wanted offset, since padding is counted from the start of
  // the body. The buffer starts as 0xCC, so a padding byte that one route leaves unwritten differs
  // from a zero written by the other.
  const auto write = [](const auto& record, int offset, bool cursor) {
    std::vector<std::uint8_t> body(256, 0xCC);
    BinarySerializer s;
    s.StartMessage(body.data(), 256);
    for (int i = 0; i < offset; ++i) s.SetByte("lead", 1);
    if (cursor) {
      Lumora::AsyncApi::WithFieldCursor(s, [&record](auto& c) { record.Save(c); });
    } else {
      // The cast picks the general overload, which goes through the interface call by call,
      // instead of the one for the cursor.
      record.Save(static_cast<Lumora::AsyncApi::ISerializer&>(s));
    }
    body.resize(static_cast<std::size_t>(s.WriteEnd(body.data(), false)));
    return body;
  };
  // Four offsets cover each position that a four-byte field can have relative to its alignment.
  for (int offset = 0; offset < 4; ++offset) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(write(MovingMob(), offset, true), write(MovingMob(), offset, false));
    EXPECT_EQ(write(StandingMob(), offset, true), write(StandingMob(), offset, false));
    EXPECT_EQ(write(full, offset, true), write(full, offset, false));
    // With fewer players than rows in the table, the tail must be cleared on reading. Counts of 0,
    // 1 and 5 also change the padding after the states, which the full table does not do.
    for (const std::uint8_t players : {0, 1, 5}) {
      NetGameModeData few = full;
      few._playersCount = players;
      const auto sent = write(few, offset, true);
      EXPECT_EQ(sent, write(few, offset, false)) << int{players};
      // Read back over a record holding other rows: the rows sent, then cleared rows, all in the
      // reader's session space.
      BinarySerializer s;
      s.Read(sent.data(), static_cast<std::int32_t>(sent.size()));
      for (int i = 0; i < offset; ++i) s.GetByte("lead");
      // Starts from a full record, so that a row the reader forgets to clear keeps old values and
      // is found.
      NetGameModeData loaded = full;
      Lumora::AsyncApi::WithFieldCursor(s, [&loaded](auto& c) { NetGameModeData::LoadInto(c, 5, loaded); });
      for (int i = 0; i < 16; ++i) {
        GameModes::ScoreRecord expected;
        if (i < players) expected = row(i);
        const auto& r = loaded.Score.Table[i];
        EXPECT_EQ(std::tie(r.Score, r.Kills, r.HeadShots, r.Death, r._spare, r.Time),
                  std::tie(expected.Score, expected.Kills, expected.HeadShots, expected.Death,
                           expected._spare, expected.Time))
            << int{players} << " players, row " << i;
        // A cleared row keeps an id: it follows from the session given to the reader and the row
        // number, not from the bytes.
        EXPECT_EQ(r.Id, PlayerId(5, i));
      }
      EXPECT_EQ(loaded.Score.Table._sessionId, 5);
    }
    EXPECT_EQ(write(movable, offset, true), write(movable, offset, false));
    EXPECT_EQ(write(NetTargetData(), offset, true), write(NetTargetData(), offset, false));
    EXPECT_EQ(write(shot, offset, true), write(shot, offset, false));

    auto body = write(full, offset, true);
    BinarySerializer s;
    s.Read(body.data(), static_cast<std::int32_t>(body.size()));
    for (int i = 0; i < offset; ++i) s.GetByte("lead");
    NetGameModeData loaded;
    Lumora::AsyncApi::WithFieldCursor(s, [&loaded](auto& c) { NetGameModeData::LoadInto(c, 3, loaded); });
    // Nothing may be left over: reader and writer must agree on the padding as well as on the
    // fields.
    EXPECT_EQ(s.RemainingBytes(), 0);
    EXPECT_EQ(loaded.PlayTime, 3);
    EXPECT_EQ(loaded.Score.TeamScores()[0], 0x0102);
    EXPECT_EQ(loaded.Score.TeamScores()[1], 0x0304);
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(loaded.PlayerStates[i], full.PlayerStates[i]) << i;
      const auto& r = loaded.Score.Table[i];
      const auto expected = row(i);
      EXPECT_EQ(std::tie(r.Score, r.Kills, r.HeadShots, r.Death, r.Time),
                std::tie(expected.Score, expected.Kills, expected.HeadShots, expected.Death, expected.Time))
          << i;
      EXPECT_EQ(r.Id, PlayerId(3, i));
    }
    // The moving pawn reads back field for field through the cursor.
    auto mobBody = write(MovingMob(), offset, true);
    s.Read(mobBody.data(), static_cast<std::int32_t>(mobBody.size()));
    for (int i = 0; i < offset; ++i) s.GetByte("lead");
    NetMobData mob;
    bool placed = false;
    Lumora::AsyncApi::WithFieldCursor(s, [&](auto& c) { placed = NetMobData::LoadInto(c, 3, mob); });
    const NetMobData sent = MovingMob();
    // False would mean that the shoot point is unknown on this map, and the record would then be
    // left out of a list.
    EXPECT_TRUE(placed);
    EXPECT_EQ(std::tie(mob.Id, mob.ShootPointIndex, mob._flags.Value, mob.State, mob.HP, mob.DroneTargets,
                       mob._rotationX, mob._rotationY, mob.Ammo, mob.ActivePerk, mob.ActiveDefenceConsumable,
                       mob._moveCooldownTimer, mob.InputTick),
              std::tie(sent.Id, sent.ShootPointIndex, sent._flags.Value, sent.State, sent.HP,
                       sent.DroneTargets, sent._rotationX, sent._rotationY, sent.Ammo, sent.ActivePerk,
                       sent.ActiveDefenceConsumable, sent._moveCooldownTimer, sent.InputTick));
    // Kept out of the comparison above because the position loses precision on the way: 1000.25 is
    // a tie and becomes 1000.5.
    EXPECT_EQ(mob.Position, glm::vec3(1000.5f, 100.0f, -1000.5f));  // half precision, ties away from zero
  }
}

// A pawn list written and read in one run through the cursor gives the bytes and records of the
// record-by-record interface: every mix of moving, standing and unplaceable pawns, at each body offset,
// with room to spare or exactly enough, and cut at every length (the same records or the same error).
TEST_F(HostToClientTest, PawnListsMatchTheRecordByRecordFormAtEveryOffsetAndLength) {
  // Builds one pawn of a pattern: M moving, S standing, L standing on a point that does not exist.
  // The quantised fields are set directly, so that they carry chosen bytes whatever the angle
  // conversions do.
  const auto pawn = [](char kind, int i) {
    NetMobData m = kind == 'M' ? MovingMob() : StandingMob();
    if (kind == 'L') m.ShootPointIndex = 0x21;  // no such point on this map: left out on reading
    // Each field distinct per pawn, so that a shifted or swapped byte shows.
    m.Id = PlayerId(3, i);
    m.Position = {1.5f * static_cast<float>(i) - 7.0f, 0.25f + static_cast<float>(i), -64.0f * i};
    m.State = static_cast<std::uint16_t>(0x0400 + i);
    m.HP = static_cast<std::uint16_t>(0x1100 + i);
    m.DroneTargets = static_cast<std::uint16_t>(0x2200 + i);
    m._rotationY = static_cast<std::int16_t>(-300 * i);
    m._rotationX = static_cast<std::uint8_t>(0x30 + i);
    m.Ammo = static_cast<std::uint8_t>(0x40 + i);
    m._moveCooldownTimer = static_cast<std::uint8_t>(0x50 + i);
    m.InputTick = static_cast<std::uint8_t>(0x60 + i);
    // A flag bit apart from those for visibility and movement, to show that the flag byte travels
    // whole.
    m._flags[7] = i % 3 == 0;
    return m;
  };
  // The lists of 16 fill the limit. The mixed ones change the record size between 24 and 18 bytes
  // at irregular places, including runs that end in the middle of a pair of moving pawns.
  const std::vector<std::string> patterns = {"",
                                             "M",
                                             "S",
                                             "L",
                                             "MMMMMMMMMMMMMMMM",
                                             "SSSSSSSSSSSSSSSS",
                                             "MSMSMSMSMSMSMSMS",
                                             "SMMSSSMLMMLSSMMM",
                                             "LLMSLLLLSMMMLMSL"};
  const auto read = [](const std::vector<std::uint8_t>& body, int offset, std::size_t count, bool cursor,
                       std::array<NetMobData, 16>& into) {
    BinarySerializer s;
    s.Read(body.data(), static_cast<std::int32_t>(body.size()));
    for (int i = 0; i < offset; ++i) s.GetByte("lead");
    std::size_t kept = 0;
    if (cursor) {
      Lumora::AsyncApi::WithFieldCursor(
          s, [&](auto& c) { kept = NetMobData::LoadList(c, 0, count, into.data()); });
    } else {
      kept = NetMobData::LoadList(static_cast<Lumora::AsyncApi::ISerializer&>(s), 0, count, into.data());
    }
    // The bytes left over are returned with the number kept, so the two routes must also stop at
    // the same place.
    return std::pair(kept, s.RemainingBytes());
  };
  // Stands outside the loop, so the choice is put back once, after the last form.
  const ReaderChoice restore;
  for (const bool wide : ReaderChoice::Forms()) {
    Api::WideSyncReaders::SetActive(wide);
    SCOPED_TRACE(wide ? "wide reader" : "portable reader");
    for (const std::string& pattern : patterns) {
      std::vector<NetMobData> list;
      for (std::size_t i = 0; i < pattern.size(); ++i) list.push_back(pawn(pattern[i], static_cast<int>(i)));
      for (int offset = 0; offset < 4; ++offset) {
        SCOPED_TRACE(pattern + " at " + std::to_string(offset));
        // The reference: record by record through the interface.
        std::vector<std::uint8_t> expected(600, 0xCC);
        BinarySerializer s;
        s.StartMessage(expected.data(), 600);
        for (int i = 0; i < offset; ++i) s.SetByte("lead", 1);
        NetMobData::SaveList(static_cast<Lumora::AsyncApi::ISerializer&>(s), list.data(), list.size());
        expected.resize(static_cast<std::size_t>(s.WriteEnd(expected.data(), false)));
        // A fast writer may store more than a record holds and cut it back later. With 0 or 1
        // spare bytes there is no room for that, and it must still write the same bytes without
        // going past the end.
        for (const std::size_t spare : {std::size_t{200}, std::size_t{1}, std::size_t{0}}) {
          std::vector<std::uint8_t> body(expected.size() + spare, 0xCC);
          s.StartMessage(body.data(), static_cast<std::int32_t>(body.size()));
          for (int i = 0; i < offset; ++i) s.SetByte("lead", 1);
          Lumora::AsyncApi::WithFieldCursor(
              s, [&](auto& c) { NetMobData::SaveList(c, list.data(), list.size()); });
          body.resize(static_cast<std::size_t>(s.WriteEnd(body.data(), false)));
          EXPECT_EQ(body, expected) << spare << " spare bytes";
        }
        for (std::size_t size = 0; size <= expected.size(); ++size) {
          // The cut is copied into a vector of its own, so the rest of the list does not lie
          // behind it, where a read past the end could find the right bytes and go unnoticed.
          const std::vector<std::uint8_t> cut(expected.begin(),
                                              expected.begin() + static_cast<std::ptrdiff_t>(size));
          std::array<NetMobData, 16> fromCursor{}, fromInterface{};
          // An empty optional stands for a refusal by FormatException. Two refusals compare equal,
          // a refusal against a result does not, and another exception type is not caught and
          // fails the test.
          std::optional<std::pair<std::size_t, std::int32_t>> a, b;
          try {
            a = read(cut, offset, list.size(), true, fromCursor);
          } catch (const Lumora::FormatException&) {
          }
          try {
            b = read(cut, offset, list.size(), false, fromInterface);
          } catch (const Lumora::FormatException&) {
          }
          ASSERT_EQ(a, b) << "cut to " << size;
          if (!a) continue;
          EXPECT_EQ(size, expected.size()) << "only the whole list reads";
          // Compares just the records kept: an unplaceable pawn lowers the count, and entries from
          // there on are not part of the result.
          for (std::size_t i = 0; i < a->first; ++i) {
            const NetMobData &x = fromCursor[i], &y = fromInterface[i];
            EXPECT_EQ(std::tie(x.Id, x.ShootPointIndex, x._flags.Value, x.Position, x.State, x.HP,
                               x.DroneTargets, x._rotationX, x._rotationY, x.Ammo, x.ActivePerk,
                               x.ActiveDefenceConsumable, x._moveCooldownTimer, x.InputTick),
                      std::tie(y.Id, y.ShootPointIndex, y._flags.Value, y.Position, y.State, y.HP,
                               y.DroneTargets, y._rotationX, y._rotationY, y.Ammo, y.ActivePerk,
                               y.ActiveDefenceConsumable, y._moveCooldownTimer, y.InputTick))
                << i;
          }
        }
      }
    }
  }
}

// A slot out of range or a non-finite half anywhere in a pawn list refuses it with the interface's error,
// under both readers: in either record of a pair of moving pawns (which the wide reader checks at once),
// beside standing pawns, and with a second fault in the next pawn (the first in list order is reported).
TEST_F(HostToClientTest, PawnListFaultsGiveTheInterfacesErrorInEveryPlace) {
  // One damaged place in a record. Both record sizes end in slot and tick, so -2 from the end is
  // the slot in either. The halves exist only in a moving record, at 3, 5 and 7 bytes from its
  // start. A fault counted from the end changes one byte and ignores the high one.
  struct Fault {
    const char* what;
    int at;  // from the record's start; negative: from its end
    std::uint8_t low, high;
    bool movingOnly;
  };
  const Fault faults[] = {{"slot 16", -2, 16, 0, false},
                          {"slot 255", -2, 0xFF, 0, false},
                          {"x infinite", 3, 0x00, 0x7C, true},
                          {"z NaN", 7, 0x01, 0xFE, true}};
  // Gives either the number kept or the error text as one string, so a single comparison covers
  // the result and the wording of the refusal.
  const auto read = [](const std::vector<std::uint8_t>& body, std::size_t count, bool cursor) {
    BinarySerializer r;
    r.Read(body.data(), static_cast<std::int32_t>(body.size()));
    r.GetByte("lead");
    std::array<NetMobData, 16> into{};
    try {
      if (cursor) {
        std::size_t kept = 0;
        Lumora::AsyncApi::WithFieldCursor(
            r, [&](auto& c) { kept = NetMobData::LoadList(c, 0, count, into.data()); });
        return std::to_string(kept);
      }
      return std::to_string(
          NetMobData::LoadList(static_cast<Lumora::AsyncApi::ISerializer&>(r), 0, count, into.data()));
    } catch (const Lumora::FormatException& e) {
      return std::string(e.what());
    }
  };
  const ReaderChoice restore;
  for (const std::string pattern : {"MMMMMMMMMMMMMMMM", "MMSMMMSSMMMMMMMS", "SMMMMMMMMMMMMMMM"}) {
    std::vector<NetMobData> list;
    std::vector<std::size_t> starts;
    std::size_t at = 1;  // after the lead byte every pawn is at an odd offset: 24 or 18 bytes
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      list.push_back(pattern[i] == 'M' ? MovingMob() : StandingMob());
      list.back().Id = PlayerId(3, static_cast<int>(i));
      starts.push_back(at);
      at += pattern[i] == 'M' ? 24 : 18;
    }
    // One entry more than there are pawns: the end of the last record, which the faults counted
    // from the end need.
    starts.push_back(at);
    std::vector<std::uint8_t> sent(600, 0);
    BinarySerializer s;
    s.StartMessage(sent.data(), 600);
    s.SetByte("lead", 1);
    NetMobData::SaveList(static_cast<Lumora::AsyncApi::ISerializer&>(s), list.data(), list.size());
    sent.resize(static_cast<std::size_t>(s.WriteEnd(sent.data(), false)));
    // Guards the offsets worked out by hand above. Sixteen moving pawns give 1 + 16 * 24 = 385. If
    // the record sizes change, this fails before the faults land in the wrong bytes.
    ASSERT_EQ(sent.size(), at);
    // Returns false where the fault has no place, a half in a standing pawn, and leaves the bytes
    // as they were.
    const auto place = [&](std::vector<std::uint8_t>& body, std::size_t pawn, const Fault& f) {
      if (f.movingOnly && pattern[pawn] != 'M') return false;
      const std::size_t byte = f.at < 0 ? starts[pawn + 1] - static_cast<std::size_t>(-f.at)
                                        : starts[pawn] + static_cast<std::size_t>(f.at);
      body[byte] = f.low;
      if (f.at >= 0) body[byte + 1] = f.high;
      return true;
    };
    for (const bool wide : ReaderChoice::Forms()) {
      Api::WideSyncReaders::SetActive(wide);
      for (std::size_t pawn = 0; pawn < list.size(); ++pawn) {
        for (const Fault& f : faults) {
          // First the fault alone, then with a bad slot or an infinite x in the following pawn.
          // Two different second faults show whether a reader that checks two records at once
          // still reports the earlier one.
          for (const Fault* second : {static_cast<const Fault*>(nullptr), &faults[0], &faults[2]}) {
            std::vector<std::uint8_t> body = sent;
            if (!place(body, pawn, f)) continue;
            // The last pawn has no follower, so it is tested with a single fault.
            if (second && (pawn + 1 == list.size() || !place(body, pawn + 1, *second))) continue;
            SCOPED_TRACE(pattern + (wide ? " wide: " : " portable: ") + f.what + " in pawn " +
                         std::to_string(pawn) + (second ? std::string(", then ") + second->what : ""));
            const std::string expected = read(body, list.size(), false);
            // Makes sure the planted fault is one. If the interface accepted the list, the next
            // line would compare two successes and prove nothing.
            EXPECT_NE(expected, std::to_string(list.size())) << "the interface refuses it";
            EXPECT_EQ(read(body, list.size(), true), expected);
          }
        }
      }
    }
  }
}

// A moving pawn's position in a list read through the cursor (its own vector widening) is the interface's
// FiniteHalfToFloat of each half, and any infinite or NaN half refuses the list: every half pattern, in
// each coordinate of each pawn.
TEST_F(HostToClientTest, PawnListPositionsReadEveryHalfPatternAsTheInterface) {
  std::vector<NetMobData> list(16, MovingMob());
  for (int k = 0; k < 16; ++k) list[k].Id = PlayerId(3, k);
  std::vector<std::uint8_t> sent(600, 0);
  BinarySerializer s;
  s.StartMessage(sent.data(), 600);
  s.SetByte("lead", 1);  // every pawn at an odd offset: 24 bytes each, the halves 3 bytes in
  NetMobData::SaveList(static_cast<Lumora::AsyncApi::ISerializer&>(s), list.data(), list.size());
  sent.resize(static_cast<std::size_t>(s.WriteEnd(sent.data(), false)));
  ASSERT_EQ(sent.size(), 1u + 16 * 24);
  const auto read = [](const std::vector<std::uint8_t>& body, bool cursor, std::array<NetMobData, 16>& into) {
    BinarySerializer r;
    r.Read(body.data(), static_cast<std::int32_t>(body.size()));
    r.GetByte("lead");
    std::size_t kept = 0;
    try {
      if (cursor) {
        Lumora::AsyncApi::WithFieldCursor(
            r, [&](auto& c) { kept = NetMobData::LoadList(c, 0, 16, into.data()); });
      } else {
        kept = NetMobData::LoadList(static_cast<Lumora::AsyncApi::ISerializer&>(r), 0, 16, into.data());
      }
    } catch (const Lumora::FormatException&) {
      // A refusal is an empty result, which differs from a list read with zero pawns kept.
      return std::optional<std::size_t>();
    }
    return std::optional<std::size_t>(kept);
  };
  std::vector<std::uint8_t> body = sent;
  const ReaderChoice restore;
  for (const bool wide : ReaderChoice::Forms()) {
    Api::WideSyncReaders::SetActive(wide);
    SCOPED_TRACE(wide ? "wide reader" : "portable reader");
    for (std::uint32_t h = 0; h <= 0xFFFF; ++h) {
      // The pattern itself chooses its place, which moves through the 48 halves of the list in
      // turn. 0x7C00 is 31744: pawn 0, and 1984 % 3 = 1, so y, at byte 1 + 0 + 3 + 2 = 6.
      const int pawn = static_cast<int>(h % 16), coordinate = static_cast<int>(h / 16 % 3);
      const std::size_t at =
          1 + 24 * static_cast<std::size_t>(pawn) + 3 + 2 * static_cast<std::size_t>(coordinate);
      body[at] = static_cast<std::uint8_t>(h);
      body[at + 1] = static_cast<std::uint8_t>(h >> 8);
      std::array<NetMobData, 16> fromCursor{}, fromInterface{};
      const auto a = read(body, true, fromCursor), b = read(body, false, fromInterface);
      ASSERT_EQ(a, b) << std::hex << h;
      // The list is read exactly when the planted half is finite; the other 47 halves are known to
      // be good.
      ASSERT_EQ(a.has_value(), HalfIsFinite(static_cast<std::uint16_t>(h))) << std::hex << h;
      if (a) {
        const glm::vec3 &x = fromCursor[pawn].Position, &y = fromInterface[pawn].Position;
        // Compared by bits, so that -0.0 from the half 0x8000 is not taken for +0.0.
        ASSERT_EQ(std::make_tuple(std::bit_cast<std::uint32_t>(x.x), std::bit_cast<std::uint32_t>(x.y),
                                  std::bit_cast<std::uint32_t>(x.z)),
                  std::make_tuple(std::bit_cast<std::uint32_t>(y.x), std::bit_cast<std::uint32_t>(y.y),
                                  std::bit_cast<std::uint32_t>(y.z)))
            << std::hex << h;
      }
      // Puts the two bytes back, so that the next round again has one changed half and a refusal
      // can come from nowhere else.
      body[at] = sent[at];
      body[at + 1] = sent[at + 1];
    }
  }
}

// A game-mode body read through the cursor (a full table at its fixed layout, anything else in general)
// gives the records or the error of the interface: at each body offset, with the player and row counts
// rewritten to what a hostile host might send, nonzero padding, and cut at every length.
TEST_F(HostToClientTest, GameModeBodiesMatchTheInterfaceReadAtEveryOffsetCountAndLength) {
  ReaderChoice choice;
  NetGameModeData full;
  full.PlayTime = 7.25f;
  full._playersCount = 16;
  full.Score.Reset(3);
  for (int i = 0; i < 16; ++i) {
    auto& r = full.Score.Table._scores[i];
    r.Score = static_cast<std::uint16_t>(0xA100 + i);
    r.Kills = static_cast<std::uint8_t>(0x20 + i);
    r.HeadShots = static_cast<std::uint8_t>(0x40 + i);
    r.Death = static_cast<std::uint8_t>(0x60 + i);
    r.Time = -0.5f - static_cast<float>(i);
    // The states are raw numbers 0 to 15, whether or not the enumeration names them, and must come
    // back unchanged as bytes.
    full.PlayerStates[i] = static_cast<GameModes::GameMode::EState>(i);
  }
  full.Score._teamScores[0] = 0x0A0B;
  full.Score._teamScores[1] = 0x0C0D;
  // (players, rows) as the counts on the wire; a count above 16 is refused, a smaller one shortens what
  // the rest of the body means.
  const std::vector<std::pair<int, int>> counts = {{16, 16}, {16, 15}, {15, 16}, {16, 17},
                                                   {17, 16}, {16, 0},  {0, 16}};
  // The cursor's two entries: LoadInto, and the decoder's LoadFrameInto (its full table inline), each
  // under every reader.
  enum class Form { Interface, Cursor, Frame };
  // Pairs the two cursor entries with each reader form. The interface is left out, since it is
  // what they are compared with.
  const auto withForms = [](const std::vector<bool>& readers) {
    std::vector<std::pair<bool, Form>> all;
    for (const Form form : {Form::Cursor, Form::Frame})
      for (const bool wide : readers) all.emplace_back(wide, form);
    return all;
  };
  const auto read = [](const std::vector<std::uint8_t>& body, int offset, Form form, NetGameModeData& into) {
    BinarySerializer s;
    s.Read(body.data(), static_cast<std::int32_t>(body.size()));
    for (int i = 0; i < offset; ++i) s.GetByte("lead");
    if (form == Form::Cursor) {
      Lumora::AsyncApi::WithFieldCursor(s, [&into](auto& c) { NetGameModeData::LoadInto(c, 5, into); });
    } else if (form == Form::Frame) {
      Lumora::AsyncApi::WithFieldCursor(s, [&into](auto& c) { NetGameModeData::LoadFrameInto(c, 5, into); });
    } else {
      NetGameModeData::LoadInto(static_cast<Lumora::AsyncApi::ISerializer&>(s), 5, into);
    }
    return s.RemainingBytes();
  };
  for (int offset = 0; offset < 4; ++offset) {
    std::vector<std::uint8_t> sent(400, 0);
    BinarySerializer s;
    s.StartMessage(sent.data(), 400);
    for (int i = 0; i < offset; ++i) s.SetByte("lead", 1);
    full.Save(static_cast<Lumora::AsyncApi::ISerializer&>(s));
    sent.resize(static_cast<std::size_t>(s.WriteEnd(sent.data(), false)));
    // Where the counts sit in a full body: after the play time, and after the states and team scores.
    const std::size_t lead = static_cast<std::size_t>(offset) + (4 - offset % 4) % 4;
    // At offset 1 the play time is aligned to 4 and the player count stands at 8. Count and 16
    // states end at 25, the team scores are aligned to 26, and the row count is at 30.
    const std::size_t players = lead + 4;
    const std::size_t teams = players + 17 + (players + 17) % 2;
    const std::size_t rows = teams + 4;
    // Confirms the calculated places before bytes there are overwritten.
    ASSERT_EQ(sent[players], 16);
    ASSERT_EQ(sent[rows], 16);
    for (const auto& [p, n] : counts) {
      for (const bool padded : {false, true}) {
        SCOPED_TRACE(std::to_string(p) + " players, " + std::to_string(n) + " rows at " +
                     std::to_string(offset) + (padded ? ", padding set" : ""));
        std::vector<std::uint8_t> body = sent;
        // Only the count changes and the bytes behind it stay. With 15 players the old last state
        // is read as part of what follows, so the two routes have to agree on shifted bytes as
        // well.
        body[players] = static_cast<std::uint8_t>(p);
        body[rows] = static_cast<std::uint8_t>(n);
        // Padding bytes are skipped, never read as fields: set to ones before the rows and after each.
        if (padded) {
          // The gap between the row count and the first row, which is aligned to 4. Each row then
          // has 9 bytes of fields and 3 of padding, and 16 rows have 15 such gaps between them.
          std::size_t k = rows + 1;
          for (; k % 4 != 0; ++k) body[k] = 0xFF;
          for (int row = 0; row < 15; ++row)
            std::fill_n(body.begin() + static_cast<std::ptrdiff_t>(k + 12 * row + 9), 3, 0xFF);
        }
        for (std::size_t size = 0; size <= body.size(); ++size) {
          for (const auto& [wide, form] : withForms(ReaderChoice::Forms())) {
            Api::WideSyncReaders::SetActive(wide);
            const std::vector<std::uint8_t> cut(body.begin(),
                                                body.begin() + static_cast<std::ptrdiff_t>(size));
            // Both start from the same full record, so a field that one route leaves alone and the
            // other clears shows as a difference.
            NetGameModeData fromCursor = full, fromInterface = full;
            std::optional<std::int32_t> a, b;
            try {
              a = read(cut, offset, form, fromCursor);
            } catch (const Lumora::FormatException&) {
            }
            try {
              b = read(cut, offset, Form::Interface, fromInterface);
            } catch (const Lumora::FormatException&) {
            }
            ASSERT_EQ(a, b) << "cut to " << size << (wide ? ", wide reader" : "")
                            << (form == Form::Frame ? ", frame entry" : "");
            // After a refusal the records are not compared: what a failed read leaves behind is
            // not fixed here.
            if (!a) continue;
            // Bit patterns: shifted bytes may make a float NaN.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(fromCursor.PlayTime),
                      std::bit_cast<std::uint32_t>(fromInterface.PlayTime));
            EXPECT_EQ(fromCursor._playersCount, fromInterface._playersCount);
            EXPECT_EQ(fromCursor.Score.TeamScores()[0], fromInterface.Score.TeamScores()[0]);
            EXPECT_EQ(fromCursor.Score.TeamScores()[1], fromInterface.Score.TeamScores()[1]);
            EXPECT_EQ(fromCursor.Score.Table._sessionId, fromInterface.Score.Table._sessionId);
            for (int i = 0; i < 16; ++i) {
              EXPECT_EQ(fromCursor.PlayerStates[i], fromInterface.PlayerStates[i]) << i;
              const auto &x = fromCursor.Score.Table[i], &y = fromInterface.Score.Table[i];
              EXPECT_EQ(std::make_tuple(x.Score, x.Id, x.Kills, x.HeadShots, x.Death, x._spare,
                                        std::bit_cast<std::uint32_t>(x.Time)),
                        std::make_tuple(y.Score, y.Id, y.Kills, y.HeadShots, y.Death, y._spare,
                                        std::bit_cast<std::uint32_t>(y.Time)))
                  << "row " << i;
            }
          }
        }
      }
    }
  }
}

// The decoder checks each sync record's bytes once, as a block; a body cut anywhere before its last
// field is still a FormatException and no call, never a read past what arrived.
TEST_F(HostToClientTest, EveryTruncatedSyncBodyIsAFormatErrorNotAnOverread) {
  NetGameModeData mode;
  mode._playersCount = 16;
  mode.Score.Reset(3);
  NetTargetData movable;
  movable.Flags[0] = true;
  NetShotData shot;
  // Standing between two moving pawns gives a body of 4 + 1 + 24 + 18 + 24 = 71 bytes, padded to
  // 72.
  const std::vector<NetMobData> mobs = {MovingMob(), StandingMob(), MovingMob()};
  host.SyncMobs(mobs, 1.0f, 3);
  host.SyncGameMode(mode, 3);
  host.SyncTargets(std::span(&movable, 1), 1.0f, 3);
  host.SyncShot(shot, 1.0f, 3);
  // The whole datagram is delivered first, to get the call that a shortened one must either repeat
  // exactly or not make at all.
  for (const Datagram& full : sender.Sent) {
    client.Calls.clear();
    Deliver(clientSide, full.Bytes);
    ASSERT_EQ(client.Calls.size(), 1u);
    const std::string call = client.Calls[0];
    const std::size_t bodySize = full.Bytes.size() - MessageHeader::SizeHeader;
    for (std::size_t size = 0; size < bodySize; ++size) {
      SCOPED_TRACE(call + " cut to " + std::to_string(size));
      std::vector<std::uint8_t> cut(
          full.Bytes.begin(),
          full.Bytes.begin() + static_cast<std::ptrdiff_t>(MessageHeader::SizeHeader + size));
      // Writes the shorter size into the header, low byte first. Header and length then agree, so
      // it is the reading of the body that has to notice the missing fields.
      cut[6] = static_cast<std::uint8_t>(size & 0xFF);
      cut[7] = static_cast<std::uint8_t>(size >> 8);
      client.Calls.clear();
      try {
        Deliver(clientSide, cut);
        // Only the end padding (under 8 bytes) may be missing for the message to arrive whole.
        EXPECT_GT(size + 8, bodySize);
        // Reached, for example, when the 72 bytes of the pawn list are cut to 71: the last field
        // is there and just a padding byte is gone.
        EXPECT_EQ(client.Calls, std::vector<std::string>{call});
      } catch (const Lumora::FormatException&) {
        // The call may be made only after the whole body has been read, so a refused one leaves no
        // trace with the receiver.
        EXPECT_TRUE(client.Calls.empty());
      }
    }
  }
}

TEST(NetShotData, PiercingFollowsTheBulletTypeAndItsBoosts) {
  using Shooting::EBullet;
  struct Case {
    EBullet type;
    GDI::Perks::BuffKind consumable;
    bool piercing;
  };
  // The consumable makes an ordinary bullet piercing but does nothing for a grenade, and
  // KillerShotBullet pierces without it. CoverPiercedBullet does not count as piercing in spite of
  // its name.
  for (const Case c : {Case{EBullet::Bullet, GDI::Perks::BuffKind::ExplosiveAmmo, true},
                       Case{EBullet::GrenadeFrag, GDI::Perks::BuffKind::ExplosiveAmmo, false},
                       Case{EBullet::Bullet, GDI::Perks::BuffKind::None, false},
                       Case{EBullet::KillerShotBullet, GDI::Perks::BuffKind::None, true},
                       Case{EBullet::CoverPiercedBullet, GDI::Perks::BuffKind::None, false}}) {
    Shooting::ProjectileSpawnEvent event;
    event.MobStats._bulletType = c.type;
    event.MobStats.SetActiveAttackConsumable(c.consumable);
    EXPECT_EQ(NetShotData(event).IsPiercingBullet(), c.piercing) << static_cast<int>(c.type);
  }
}

TEST_F(HostToClientTest, SendCountersAreCachedPerMessage) {
  CountingMetrics metrics;
  host.SyncMobs({}, 1.0f, 3);
  host.PingInfo();
  // An empty pawn list still has 4 bytes of time and 1 of count, padded to 8, plus the header of
  // 8.
  EXPECT_EQ(metrics["SendMsgSize.SyncMobs"], 16);
  EXPECT_EQ(metrics["SendMsgSize"], 16) << "PingInfo is not counted";
}

// [SECTION] Allocations

class CountingClientApi final : public RecordingClientApi {
 public:
  // Replaces the recording version, which keeps texts and copies and would allocate during the
  // measurement. The sum is enough to show later that the messages did arrive.
  void SyncMobs(std::span<const NetMobData> mobs, float, std::uint16_t) override { count += mobs.size(); }
  // The extra 1 counts the call itself, so a record with no players is still seen.
  void SyncGameMode(const NetGameModeData& mode, std::uint16_t) override { count += mode._playersCount + 1; }
  std::size_t count = 0;
};

class NullBattleApi final : public IBattleApi {
 public:
  void StartPlay(std::uint64_t, std::uint32_t, bool) override {}
  void RequestBattleExit(PlayerId) override {}
  void SendInput(const NetInputData& in) override { ticks += in.InputTick; }
  void ForceRespawn(PlayerId) override {}
  void ReadyRespawn(PlayerId) override {}
  void BuyMedKit(PlayerId) override {}
  void BuyAmmo(PlayerId) override {}
  void ResultsReceived() override {}
  void RunCheat(PlayerId, std::optional<std::string_view>, std::int32_t, std::int32_t) override {}
  int ticks = 0;
};

TEST_F(ClientToHostTest, NoAllocationPerMessageAfterWarmUpOnEitherEnd) {
  // The standing pawn needs this map: with its shoot point unknown it would be left out, and the
  // total at the end would come out too low.
  OnePointMap map;
  CountingMetrics metrics;  // names are cached: counting adds no allocation once warm
  std::vector<NetMobData> mobs(16, MovingMob());
  for (int i = 0; i < 16; ++i) mobs[static_cast<std::size_t>(i)].Id = PlayerId(3, i);
  // This pawn keeps its own slot 5, so the list holds that slot twice. The total below expects 16
  // pawns per message, so the repeated slot is neither refused nor merged.
  mobs[3] = StandingMob();
  NetGameModeData mode;
  mode.Score.Reset(3);
  mode._playersCount = 16;

  // Holds the datagrams that are delivered again and again; the order of the next two sends makes
  // the pawn list Sent[0] and the game mode Sent[1].
  CapturingSender capture;
  HostToClient hostSend{&capture, nullptr};
  hostSend.SyncMobs(mobs, 1.0f, 3);
  hostSend.SyncGameMode(mode, 3);
  CountingClientApi receiver;
  HostToClient clientReceive{&receiver};
  // Sends in the loops go to a sender that drops them. A capturing one would store each datagram
  // and so allocate by itself.
  HostToClient hostNull{&Lumora::AsyncApi::NullSender::Instance(), nullptr};
  NetInputData input;
  input.PlayerRoomId = PlayerId(0, 3);
  NullBattleApi hostApi;
  ClientToHost inputReceive{&hostApi};
  CapturingSender inputCapture;
  ClientToHost inputSend{&inputCapture, nullptr};
  inputSend.SendInput(input);
  // A copy taken before the warm-up, so the loops deliver the same input bytes without touching
  // the sender.
  const auto inputBytes = inputCapture.Sent[0].Bytes;
  ClientToHost inputNull{&Lumora::AsyncApi::NullSender::Instance(), nullptr};
  // The same six calls as in the measured loop. A message added there must be added here too, or
  // its first use would be counted as an allocation.
  for (int i = 0; i < 3; ++i) {  // warm-up
    hostNull.SyncMobs(mobs, 1.0f, 3);
    hostNull.SyncGameMode(mode, 3);
    Deliver(clientReceive, capture.Sent[0].Bytes);
    Deliver(clientReceive, capture.Sent[1].Bytes);
    inputNull.SendInput(input);
    Deliver(inputReceive, inputBytes);
  }
  ::Testing::AllocationCounter counter;
  for (int i = 0; i < 200; ++i) {
    hostNull.SyncMobs(mobs, 1.0f, 3);
    hostNull.SyncGameMode(mode, 3);
    Deliver(clientReceive, capture.Sent[0].Bytes);
    Deliver(clientReceive, capture.Sent[1].Bytes);
    inputNull.SendInput(input);
    Deliver(inputReceive, inputBytes);
  }
  // Stopped before anything else is checked, so that allocations of the test framework do not
  // enter the count.
  EXPECT_EQ(counter.Stop(), 0u);
  // 203 is the 3 warm-up rounds and the 200 measured ones. Each adds 16 pawns and 1 for the game
  // mode, 3451 in total, which shows that no message was dropped on the way.
  EXPECT_EQ(receiver.count, 203u * (16 + 1)) << "a read game-mode record has count 0";
}

}  // namespace
}  // namespace Korvane::Battle::Testing
