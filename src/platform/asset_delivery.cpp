// Store asset-delivery stand-in; see asset_delivery.h. Main thread only.
#include "platform/asset_delivery.h"

#include <algorithm>
#include <filesystem>

#include "platform/asset_bundle.h"
#include "platform/clock.h"
#include "platform/folders.h"

namespace Platform {

namespace {
// Simulates pack downloads by counting frames of the default clock; no transfer takes place. One
// static map of scripts, keyed by pack name, is shared by batches and one-shot operations, so a
// batch that finishes a pack is what lets a later bundle retrieval find it downloaded. A batch
// does its work only when polled, catching up on the frames since the last poll. The other
// operations settle their answer at the call and report done one frame later.
std::int64_t Frame() {
  return Clock::Default().FrameCount();
}
int dialogShown = 0;
}  // namespace

ConfirmationDialogResult AssetDelivery::DialogResult = ConfirmationDialogResult::Accepted;
AssetDeliveryErrorCode AssetDelivery::DialogError = AssetDeliveryErrorCode::NoError;

const char* ToString(AssetDeliveryErrorCode code) {
  switch (code) {
    case AssetDeliveryErrorCode::NoError:
      return "NoError";
    case AssetDeliveryErrorCode::AppUnavailable:
      return "AppUnavailable";
    case AssetDeliveryErrorCode::BundleUnavailable:
      return "BundleUnavailable";
    case AssetDeliveryErrorCode::NetworkError:
      return "NetworkError";
    case AssetDeliveryErrorCode::AccessDenied:
      return "AccessDenied";
    case AssetDeliveryErrorCode::InsufficientStorage:
      return "InsufficientStorage";
    case AssetDeliveryErrorCode::InternalError:
      return "InternalError";
  }
  // Reached only by a value cast from outside the enum.
  return "InternalError";
}

std::map<std::string, AssetDelivery::PackScript>& AssetDelivery::Packs() {
  static std::map<std::string, PackScript> packs;
  return packs;
}

// Creates a default script for a name not seen before, so asking for a size or a bundle also adds
// the pack to the map. The reference stays valid while other packs are added, until ResetForTests
// clears the map.
AssetDelivery::PackScript& AssetDelivery::Script(const std::string& pack) {
  return Packs()[pack];
}

void AssetDelivery::ResetForTests() {
  Packs().clear();
  DialogResult = ConfirmationDialogResult::Accepted;
  DialogError = AssetDeliveryErrorCode::NoError;
  dialogShown = 0;
}

int AssetDelivery::DialogShownCount() {
  return dialogShown;
}

bool AssetDelivery::IsDownloaded(const std::string& pack) {
  // Looks up with find, not Script, so that a query adds no entry.
  auto it = Packs().find(pack);
  return it != Packs().end() && it->second.Downloaded;
}

bool AssetDelivery::Operation::IsDone() const {
  // An operation made in frame 10 has ReadyFrame 11: not done during frame 10, done from 11 on.
  return Frame() >= ReadyFrame;
}

std::shared_ptr<AssetDelivery::BatchRequest> AssetDelivery::RetrieveAssetPackBatch(
    const std::vector<std::string>& packs) {
  auto batch = std::make_shared<BatchRequest>();
  // Progress counts from here, so a poll in the same frame moves nothing.
  batch->_frame = Frame();
  for (const std::string& pack : packs) {
    PackRequest request{pack, AssetDeliveryStatus::Pending, 0.0f};
    if (IsDownloaded(pack)) {
      request.Status = AssetDeliveryStatus::Available;
      request.DownloadProgress = 1.0f;
    }
    batch->_requests.push_back(request);
  }
  return batch;
}

void AssetDelivery::BatchRequest::Advance() {
  // Replays each frame since the last poll: a batch made in frame 10 and first polled in 13 takes
  // three steps, which with DownloadFrames 4 gives progress 0.75. The scripts as they stand at the
  // poll apply to all replayed frames.
  for (; _frame < Frame(); ++_frame) {
    for (PackRequest& request : _requests) {
      if (request.Status == AssetDeliveryStatus::Available || request.Status == AssetDeliveryStatus::Failed)
        continue;
      PackScript& script = Script(request.Name);
      if (script.WaitingForWifi) {
        request.Status = AssetDeliveryStatus::WaitingForWifi;
        continue;
      }
      request.Status = AssetDeliveryStatus::Downloading;
      // The inner max keeps a frame count of zero or less from dividing by zero or running
      // progress backwards.
      request.DownloadProgress = std::min(
          1.0f, request.DownloadProgress + 1.0f / static_cast<float>(std::max(1, script.DownloadFrames)));
      if (request.DownloadProgress < 1.0f) continue;
      // Failure is decided only at full progress, so a failed request shows 1.0 too.
      if (script.Fails) {
        request.Status = AssetDeliveryStatus::Failed;
      } else {
        request.Status = AssetDeliveryStatus::Available;
        script.Downloaded = true;
      }
    }
  }
}

bool AssetDelivery::BatchRequest::IsDone() {
  Advance();
  // A batch of no packs is done at once.
  return std::all_of(_requests.begin(), _requests.end(), [](const PackRequest& r) {
    return r.Status == AssetDeliveryStatus::Available || r.Status == AssetDeliveryStatus::Failed;
  });
}

const std::vector<AssetDelivery::PackRequest>& AssetDelivery::BatchRequest::Requests() {
  Advance();
  return _requests;
}

std::shared_ptr<AssetDelivery::ConfirmationOperation> AssetDelivery::ShowCellularDataConfirmation() {
  ++dialogShown;
  auto op = std::make_shared<ConfirmationOperation>();
  op->ReadyFrame = Frame() + 1;
  op->Error = DialogError;
  // A scripted error forces Unknown, so the Wi-Fi waits below then stay. On acceptance they end at
  // this call, before the operation reports done.
  op->Result =
      DialogError == AssetDeliveryErrorCode::NoError ? DialogResult : ConfirmationDialogResult::Unknown;
  if (op->Result == ConfirmationDialogResult::Accepted) {
    for (auto& [name, script] : Packs()) script.WaitingForWifi = false;  // mobile data allowed
  }
  return op;
}

std::shared_ptr<AssetDelivery::SizeOperation> AssetDelivery::GetDownloadSize(const std::string& pack) {
  auto op = std::make_shared<SizeOperation>();
  op->ReadyFrame = Frame() + 1;
  const PackScript& script = Script(pack);
  op->Error = script.SizeError;
  op->Size = script.SizeError == AssetDeliveryErrorCode::NoError ? script.Size : 0;
  return op;
}

std::shared_ptr<AssetDelivery::BundleOperation> AssetDelivery::RetrieveAssetBundle(const std::string& pack) {
  auto op = std::make_shared<BundleOperation>();
  op->ReadyFrame = Frame() + 1;
  const PackScript& script = Script(pack);
  // A pack not downloaded takes precedence over the scripted RetrieveError.
  op->Error = !script.Downloaded ? AssetDeliveryErrorCode::BundleUnavailable : script.RetrieveError;
  if (op->Error == AssetDeliveryErrorCode::NoError) {
    op->Bundle = AssetBundle::LoadFromFile(
        (std::filesystem::path(Folders::StreamingAssetsPath()) / "Bundles" / pack).string());
    // A failed load becomes an error, so NoError means Bundle is set.
    if (!op->Bundle) op->Error = AssetDeliveryErrorCode::BundleUnavailable;
  }
  return op;
}

}  // namespace Platform
