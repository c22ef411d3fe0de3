// Tests of the one-pass envelope writer: the same bytes as the envelope built step by step (record JSON,
// wrapper JSON, envelope), for several events and every byte value, and no allocation once warm.
#include "telemetry/analytics/pulsegrid_envelope.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "telemetry/analytics/pulsegrid_integration.h"
#include "testing/alloc_counter.h"

namespace Korvane::Integrations {
namespace {

namespace Model = PulsegridDataModel;
using Pulsegrid::Subevents;

// The envelope as the transport built it before the one-pass writer.
template <class Package>
std::string StepByStep(std::string_view eventName, const Package& package, const Subevents& subevents) {
  // The reference result: each text is built completely and then escaped into the next. An absent
  // app key becomes an empty string here, matching the empty view that WriteEnvelope passes.
  auto wrapper = PulsegridIntegration::WrapSubevents(Pulsegrid::ToJson(package));
  for (const auto& [name, json] : subevents) wrapper.AddSubEvent(name, json);
  return PulsegridIntegration::ComposeMessage(eventName, package.Tech.EventDate,
                                              package.Tech.AppKey.value_or(std::string()),
                                              Pulsegrid::ToJson(wrapper));
}

template <class Package>
std::string OnePass(std::string_view eventName, const Package& package, const Subevents& subevents) {
  Pulsegrid::TextBuffer out;
  Pulsegrid::WriteEnvelope(out, eventName, package, subevents);
  return std::string(out.View());
}

// Every character either escape treats specially, a control character, DEL and two-byte UTF-8.
const std::string Awkward = "q\" b\\ a' <t> n\n t\t r\r f\f b\b \x01\x1f\x7f \xc3\xa9";

Model::Common::TechSection Tech(std::string appKey) {
  Model::Common::TechSection tech;
  tech.Version = 6;
  tech.AppKey = std::move(appKey);
  tech.IsProfileServer = true;
  tech.EventDate = 1700000123;
  return tech;
}

// The given text goes into three fields in different sections, so its escaping is checked at
// several places in one record. The other values cover a negative id, an absent identifier between
// two present ones, an empty string and the largest 32-bit unsigned number.
Model::BattleStartPackage BattleStart(const std::string& text) {
  Model::BattleStartPackage package;
  package.Tech = Tech("3C5A1F92-D4B7-4E60-9F28-B1E7C034A6D9");
  package.Application = {std::string("1.2.3"), std::string("41")};
  package.User.AdvertisingId = "0f1e2d3c-4b5a-4978-8867-5a4b3c2d1e0f";
  package.User.IDFV = std::string();
  package.User.InstallId = text;
  package.User.GameUserId = -42;
  package.User.PlayerName = "UGxheWVyIDE=";
  package.Identifiers = {std::string("session"), std::nullopt, text};
  package.Game.BattleStartDate = 1700000000000;
  package.Game.GameMode.GameMode = "DeathMatch";
  package.Game.GameMode.Map = text;
  package.Game.BattleKind = "pvp";
  package.Game.BattleNum = 4294967295u;
  package.UserProgress = {7, 2, 0};
  package.Connection.ConnectionType = "offline";
  return package;
}

// Floats, GUIDs and a list carried as a sub-event.
std::pair<Model::PurchaseInGamePackage, Subevents> Purchase(const std::string& text) {
  Model::PurchaseInGamePackage package;
  package.Tech = Tech("k");
  package.User.PlayerName = text;
  Model::List<Model::PurchaseInGame::Received_PurchaseDetails> items;
  // The list is optional: without this it would count as absent and the push_back below would have
  // nothing to act on.
  items.emplace();
  // A fraction with no exact binary form, a small negative and a very large number, so that number
  // formatting is compared over a wide range.
  for (const float amount : {0.1f, -3.5e-7f, 1e30f}) {
    Model::PurchaseInGame::Received_PurchaseDetails item;
    item.PurchaseKey = Lumora::Guid::TryParse("5D2B8E17-C4A9-4F63-B8D0-3A7E61F9C2B4").value();
    item.EntityName = text;
    item.Amount = amount;
    item.PartUpdateLevelId = 65535;
    items->push_back(item);
  }
  // The second sub-event puts quotes into a name, which is escaped like the JSON text beside it.
  return {package, {{"Received", Pulsegrid::ListToJson(items)}, {"Name \"quoted\"", "null"}}};
}

TEST(PulsegridEnvelopeWriter, WritesTheBytesOfTheStepByStepEnvelope) {
  std::string everyByte;
  // Includes the zero byte, which a std::string holds like any other, and bytes that are not valid
  // UTF-8. That is fine here because the two results are compared as bytes and never parsed.
  for (int c = 0; c < 256; ++c) everyByte += static_cast<char>(c);
  std::vector<std::string> texts{"plain", "", Awkward, everyByte};
  // Each byte alone among plain ones, inside the first eight and in the tail after them.
  for (int c = 0; c < 256; ++c) {
    // IsEnvelopePlain reads eight bytes at a time. In this 12-byte text the tested byte has index
    // 2, inside the first word; in the 11-byte text below it has index 10, in the tail that is
    // checked byte by byte.
    texts.push_back(std::string("ab") + static_cast<char>(c) + "cdefghijk");
    texts.push_back(std::string("abcdefghij") + static_cast<char>(c));
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(::testing::PrintToString(text));
    const auto start = BattleStart(text);
    // No sub-events: the wrapper must close directly after the main record.
    EXPECT_EQ(OnePass("battle_start", start, {}), StepByStep("battle_start", start, {}));

    const auto [purchase, received] = Purchase(text);
    EXPECT_EQ(OnePass("purchase_ingame", purchase, received),
              StepByStep("purchase_ingame", purchase, received));

    Model::UserProgressPackage progress;  // every text and list absent, no app key
    // The text serves as both name and JSON body, so every tested byte also passes through the
    // Wrapper depth on both sides. The body need not be valid JSON, since it is carried as a
    // string.
    const Subevents rewards{{"Rewards", Pulsegrid::ListToJson(progress.Rewards)}, {text, text}};
    EXPECT_EQ(OnePass("user_progress", progress, rewards), StepByStep("user_progress", progress, rewards));
  }
}

TEST(PulsegridEnvelopeWriter, EnvelopeReadsBackToTheRecordAndItsSubevents) {
  // Awkward is used rather than every byte value because the parser rejects text that is not valid
  // UTF-8.
  const auto [package, subevents] = Purchase(Awkward);
  const std::string envelope = OnePass("purchase_ingame", package, subevents);
  EXPECT_EQ(envelope.find_first_of("\n'<>"), std::string::npos) << "one line, none of the collector's extras";
  const auto json = nlohmann::json::parse(envelope);
  EXPECT_EQ(json["event"], "purchase_ingame");
  EXPECT_EQ(json["eventDate"], "1700000123");
  // The request is a string holding JSON, so it needs a parse of its own. The Data of the main
  // record is again such a string, which makes three parses to reach a field.
  const auto records = nlohmann::json::parse(json["request"].get<std::string>())["Records"];
  ASSERT_EQ(records.size(), 3u);
  EXPECT_TRUE(records[0]["Subevent"].is_null());
  EXPECT_EQ(records[0]["Data"], Pulsegrid::ToJson(package));
  // The player name went through all three escapes; three parses must give back the original
  // characters.
  EXPECT_EQ(nlohmann::json::parse(records[0]["Data"].get<std::string>())["User"]["PlayerName"], Awkward);
  EXPECT_EQ(records[1]["Subevent"], "Received");
  EXPECT_EQ(records[1]["Data"], subevents[0].second);
  EXPECT_EQ(records[2]["Subevent"], "Name \"quoted\"");
}

TEST(PulsegridEnvelopeWriter, AppKeyIsEscapedSoItCannotEndItsString) {
  // The battle-start key comes from the reporting client.
  const std::string key = R"(k","event":"forged)";
  auto package = BattleStart("x");
  package.Tech.AppKey = key;
  for (const std::string& envelope :
       {OnePass("battle_start", package, {}), StepByStep("battle_start", package, {})}) {
    const auto json = nlohmann::json::parse(envelope);
    EXPECT_EQ(json["appkey"], key);
    // Copied raw, this key would still leave valid JSON but with a second "event" field, and the
    // parser keeps the last of two equal names. The value would then read "forged", so this check
    // and the one on appkey tell the cases apart.
    EXPECT_EQ(json["event"], "battle_start");
    // The seven fields are event, eventDate, db, version, compress, appkey and request.
    EXPECT_EQ(json.size(), 7u);
  }
}

TEST(PulsegridEnvelopeWriter, ReusedBufferAllocatesNothingOnceWarm) {
  const auto package = BattleStart(Awkward);
  const auto item = Purchase("item");
  const auto& purchase = item.first;  // references rather than a structured binding: the lambda captures them
  const auto& received = item.second;
  const Subevents none;
  Pulsegrid::TextBuffer out;
  const auto both = [&] {
    Pulsegrid::WriteEnvelope(out, "battle_start", package, none);
    Pulsegrid::WriteEnvelope(out, "purchase_ingame", purchase, received);
  };
  // This first round also builds the escape tables, which allocate while they are made.
  both();  // sizes the buffer
  // Copied before the counter starts, because the copy itself allocates. It holds the purchase
  // envelope, the last one written; comparing it at the end shows that nothing of the other event
  // stays in the reused buffer.
  const std::string first(out.View());
  Testing::AllocationCounter counter;
  for (int i = 0; i < 10; ++i) both();
  EXPECT_EQ(counter.Stop(), 0u);
  EXPECT_EQ(out.View(), first);
}

}  // namespace
}  // namespace Korvane::Integrations
