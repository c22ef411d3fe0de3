// Tests of the saved pending-notification list: round trip, missing and damaged files.
#include "core/notification_store.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/preferences_fixture_test.h"
#include "platform/log_output.h"

namespace Korvane::Common::Engine {
namespace {

class NotificationStoreTest : public Testing::PreferencesFixture {
 protected:
  // One path for the store and for the files the tests write by hand, inside the fixture's folder.
  std::string Path() const { return (_dir / "notifications.bin").string(); }
};

TEST_F(NotificationStoreTest, RoundTripKeepsEveryField) {
  auto full = std::make_shared<Platform::GameNotification>();
  full->Id = 42;
  full->Title = "Come back";
  full->Body = "Your box is ready";
  full->Group = "korvane_chanel";
  full->Data = Platform::NotificationData{{"open_lootbox", "box"}, {"!language", "English"}};
  full->BadgeNumber = 3;
  // Ends in 456 ms, so a store that kept whole seconds would fail the comparison.
  full->DeliveryTime = Platform::FromMilliseconds(1'700'000'123'456);
  full->Scheduled = true;
  full->SmallIcon = "small";
  full->LargeIcon = "large";
  auto bare = std::make_shared<Platform::GameNotification>();  // every optional field empty

  NotificationFileStore store(Path());
  // Reschedule is true for one record and false for the other, so a constant value or a swapped
  // order would show.
  store.Serialize({std::make_shared<PendingNotification>(PendingNotification{full, true}),
                   std::make_shared<PendingNotification>(PendingNotification{bare, false})});
  // A second store object reads the list, so the result can only come from the file.
  const auto loaded = NotificationFileStore(Path()).Deserialize();
  ASSERT_EQ(loaded.size(), 2u);
  const auto& a = *loaded[0]->Notification;
  EXPECT_TRUE(loaded[0]->Reschedule);
  EXPECT_EQ(a.Id, 42);
  EXPECT_EQ(a.Title, full->Title);
  EXPECT_EQ(a.Body, full->Body);
  EXPECT_EQ(a.Group, full->Group);
  EXPECT_EQ(a.Data, full->Data);
  EXPECT_EQ(a.BadgeNumber, 3);
  EXPECT_EQ(a.DeliveryTime, full->DeliveryTime);
  EXPECT_TRUE(a.Scheduled);
  EXPECT_EQ(a.SmallIcon, "small");
  EXPECT_EQ(a.LargeIcon, "large");
  const auto& b = *loaded[1]->Notification;
  EXPECT_FALSE(loaded[1]->Reschedule);
  EXPECT_FALSE(b.Id || b.Data || b.BadgeNumber || b.DeliveryTime);
}

TEST_F(NotificationStoreTest, MissingOrDamagedFileGivesAnEmptyList) {
  // Comes before anything is written, so this is the missing-file case.
  EXPECT_TRUE(NotificationFileStore(Path()).Deserialize().empty());

  Platform::LogCapture log;
  // Each text fails at another step: the first does not parse; the second has an entry without
  // "Reschedule", which is read before the wrongly typed "Id"; the third has another layout
  // version; the fourth has an array as its root, where looking up "Version" throws.
  for (const char* text : {"{not json", "{\"Version\":1,\"Notifications\":[{\"Id\":\"x\"}]}",
                           "{\"Version\":9,\"Notifications\":[]}", "[]"}) {
    // The temporary stream closes at the end of the statement, so the text is on file before the
    // next line reads it.
    std::ofstream(Path(), std::ios::trunc) << text;
    EXPECT_TRUE(NotificationFileStore(Path()).Deserialize().empty()) << text;
  }
  // Asks for at least one warning over the whole loop, not one for each text.
  EXPECT_TRUE(log.Contains("[NotificationFileStore]"));
}

// Regression: a delivery time of INT64_MAX overflowed in the manager's time arithmetic.
TEST_F(NotificationStoreTest, DamagedDeliveryTimesDropOnlyTheirRecord) {
  // The time is the last key and its value is left open, so each copy is completed by a number and
  // a closing brace.
  const std::string record =
      R"({"Reschedule":false,"Id":null,"Title":"t","Body":"b","Group":"g","Data":null,)"
      R"("BadgeNumber":null,"Scheduled":false,"SmallIcon":"","LargeIcon":"","DeliveryTime":)";
  // Three records: one above the upper limit, one below zero, one valid. The valid one stands
  // last, so it loads only if reading goes on after both drops.
  std::ofstream(Path(), std::ios::trunc)
      << R"({"Version":1,"Notifications":[)" << record << "9223372036854775807}," << record << "-5},"
      << record << "1700000000000}]}";
  Platform::LogCapture log;
  const auto loaded = NotificationFileStore(Path()).Deserialize();
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0]->Notification->DeliveryTime, Platform::FromMilliseconds(1700000000000));
  EXPECT_TRUE(log.Contains("a damaged notification is dropped"));
}

TEST_F(NotificationStoreTest, ATextThatIsNotUtf8LeavesOnlyItsRecordOut) {
  auto good = std::make_shared<Platform::GameNotification>();
  good->Title = "kept";
  auto bad = std::make_shared<Platform::GameNotification>();
  // The bytes 0xFF and 0xFE occur in no valid UTF-8 text, so dumping this title throws.
  bad->Title = std::string("\xff\xfe broken");
  NotificationFileStore store(Path());
  Platform::LogCapture log;
  // The bad record goes first, so the good one is saved only if the loop continues past the
  // failure.
  store.Serialize({std::make_shared<PendingNotification>(PendingNotification{bad, false}),
                   std::make_shared<PendingNotification>(PendingNotification{good, false})});
  const auto loaded = NotificationFileStore(Path()).Deserialize();
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0]->Notification->Title, "kept");
  EXPECT_TRUE(log.Contains("not UTF-8"));
  // Nothing but the file itself in the folder: no temporary left behind.
  for (const auto& entry : std::filesystem::directory_iterator(_dir)) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

TEST_F(NotificationStoreTest, OversizedFileIsNotRead) {
  // One byte over the limit, 1048577 spaces. Blank text would also give an empty list by failing
  // to parse, so the check for "larger than" is what proves that the size test stopped it.
  std::ofstream(Path()) << std::string(NotificationFileStore::MaxFileBytes + 1, ' ');
  Platform::LogCapture log;
  EXPECT_TRUE(NotificationFileStore(Path()).Deserialize().empty());
  EXPECT_TRUE(log.Contains("larger than"));
}

}  // namespace
}  // namespace Korvane::Common::Engine
