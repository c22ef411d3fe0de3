// Stand-in of the store's asset-delivery service: one pack per bundle folder under
// <streaming assets>/Bundles, batch retrieval with per-pack status and progress (waiting for Wi-Fi among
// them), the mobile-data confirmation dialog, download sizes and a downloaded pack's bundle, with named
// error codes. Everything advances frame by frame on the default clock; tests script each pack.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class AssetBundle;

enum class AssetDeliveryErrorCode : std::int32_t {
  NoError = 0,
  AppUnavailable = -1,
  BundleUnavailable = -2,
  NetworkError = -3,
  AccessDenied = -4,
  InsufficientStorage = -10,
  InternalError = -100,
};
const char* ToString(AssetDeliveryErrorCode code);

enum class AssetDeliveryStatus : std::uint8_t {
  Pending = 0,
  Downloading = 2,
  Available = 4,
  Failed = 5,
  WaitingForWifi = 6,
};

enum class ConfirmationDialogResult : std::uint8_t { Unknown = 0, Accepted = 1, Denied = 2 };

class AssetDelivery {
 public:
  // How a test wants a pack to behave; packs without a script are folders not yet downloaded.
  struct PackScript {
    bool Downloaded = false;
    int DownloadFrames = 2;  // frames of a download
    bool WaitingForWifi = false;
    bool Fails = false;  // the download ends as failed (the pack stays not downloaded)
    std::int64_t Size = 1024;
    AssetDeliveryErrorCode SizeError = AssetDeliveryErrorCode::NoError;
    AssetDeliveryErrorCode RetrieveError = AssetDeliveryErrorCode::NoError;
  };

  struct PackRequest {
    std::string Name;
    AssetDeliveryStatus Status = AssetDeliveryStatus::Pending;
    float DownloadProgress = 0.0f;
  };
  class BatchRequest {
   public:
    bool IsDone();
    const std::vector<PackRequest>& Requests();

   private:
    friend class AssetDelivery;
    void Advance();
    std::vector<PackRequest> _requests;
    std::int64_t _frame = 0;
  };

  struct Operation {
    bool IsDone() const;
    AssetDeliveryErrorCode Error = AssetDeliveryErrorCode::NoError;
    std::int64_t ReadyFrame = 0;
  };
  struct SizeOperation : Operation {
    std::int64_t Size = 0;
  };
  struct ConfirmationOperation : Operation {
    ConfirmationDialogResult Result = ConfirmationDialogResult::Unknown;
  };
  struct BundleOperation : Operation {
    std::shared_ptr<AssetBundle> Bundle;
  };

  static bool IsDownloaded(const std::string& pack);
  static std::shared_ptr<BatchRequest> RetrieveAssetPackBatch(const std::vector<std::string>& packs);
  // Answers next frame with the scripted result; an accepted dialog ends every Wi-Fi wait.
  static std::shared_ptr<ConfirmationOperation> ShowCellularDataConfirmation();
  static std::shared_ptr<SizeOperation> GetDownloadSize(const std::string& pack);
  // The bundle of a downloaded pack: the folder of the same name, next frame.
  static std::shared_ptr<BundleOperation> RetrieveAssetBundle(const std::string& pack);

  // [SECTION] Scripting (tests)
  static PackScript& Script(const std::string& pack);
  static ConfirmationDialogResult DialogResult;
  static AssetDeliveryErrorCode DialogError;
  static int DialogShownCount();
  static void ResetForTests();

 private:
  static std::map<std::string, PackScript>& Packs();
};

}  // namespace Platform
