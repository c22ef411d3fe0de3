// Device hardware stand-in for what the device information record does not hold: the device's name and
// unique identifier, operating system, processor, sensors, graphics capabilities and the phone platform's
// build fields. One process-wide record that tests replace; main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Platform {

struct GraphicsCapabilities {
  std::int32_t GraphicsDeviceId = 0;
  std::string GraphicsDeviceType = "Vulkan";
  std::int32_t GraphicsDeviceVendorId = 0;
  std::string GraphicsDeviceVersion = "Vulkan 1.1";
  std::int32_t GraphicsMemorySize = 1024;  // megabytes
  bool GraphicsMultiThreaded = true;
  std::int32_t GraphicsShaderLevel = 45;
  std::string RenderingThreadingMode = "MultiThreaded";
  std::int32_t SupportedRandomWriteTargetCount = 8;
  std::int32_t SupportedRenderTargetCount = 8;
  bool Supports2DArrayTextures = true;
  bool Supports32BitsIndexBuffer = true;
  bool Supports3DRenderTextures = true;
  bool Supports3DTextures = true;
  bool SupportsAsyncCompute = false;
  bool SupportsAsyncGpuReadback = true;
  bool SupportsComputeShaders = true;
  bool SupportsCubemapArrayTextures = true;
  bool SupportsGeometryShaders = false;
  bool SupportsGraphicsFence = true;
  bool SupportsHardwareQuadTopology = false;
  bool SupportsInstancing = true;
  bool SupportsMipStreaming = true;
  bool SupportsMotionVectors = true;
  bool SupportsMultisampleAutoResolve = true;
  std::int32_t SupportsMultisampledTextures = 1;
  bool SupportsRawShadowDepthSampling = true;
  bool SupportsRayTracing = false;
  bool SupportsSeparatedRenderTargetsBlend = true;
  bool SupportsSetConstantBuffer = true;
  bool SupportsShadows = true;
  bool SupportsSparseTextures = false;
  bool SupportsTessellationShaders = false;
  std::int32_t SupportsTextureWrapMirrorOnce = 1;
  std::string CopyTextureSupport = "Basic, Copy3D, DifferentTypes, TextureToRT, RTToTexture";
  std::int32_t MaxCubemapSize = 16384;
  std::int32_t MaxTextureSize = 16384;
  bool UsesReversedZBuffer = true;
  bool HasDynamicUniformArrayIndexingInFragmentShaders = true;
  bool HasHiddenSurfaceRemovalOnGpu = false;
  bool HasMipMaxLevel = true;
  bool MinConstantBufferOffsetAlignment = false;
  std::string NpotSupport = "Full";
};

// The phone platform's build fields, read by class and field name on that platform.
struct PhoneBuildFields {
  std::string Manufacturer = "Korvane";  // "android.os.Build" MANUFACTURER
  std::int32_t SdkInt = 33;              // "android.os.Build$VERSION" SDK_INT
  std::string Release = "13";            // "android.os.Build$VERSION" RELEASE
};

struct HardwareInfo {
  std::string DeviceName = "Korvane Test Phone";
  std::string DeviceUniqueIdentifier = "0123456789abcdef0123456789abcdef";
  std::string DeviceType = "Handheld";
  std::string OperatingSystem = "Android OS 13 / API-33";
  std::string OperatingSystemFamily = "Other";
  std::int32_t ProcessorCount = 8;
  std::int32_t ProcessorFrequency = 2840;  // MHz
  std::string ProcessorType = "ARM64 FP ASIMD AES";
  bool SupportsVibration = true;
  bool SupportsAccelerometer = true;
  bool SupportsGyroscope = true;
  GraphicsCapabilities Graphics;
  // None: the platform classes cannot be read (any platform but the phone's), and every query fails.
  std::optional<PhoneBuildFields> PhoneBuild = PhoneBuildFields{};

  static const HardwareInfo& Current();
  static void SetCurrent(HardwareInfo info);
  static void ResetForTests();
};

}  // namespace Platform
