#pragma once

// The shared modules' scene test plug-in (SharedSceneEffect.so, built beside the tests):
// full-frame scenes of the shared elements drawn through the real stage. The scene is
// chosen before Prepare through the exported ZnSelectSharedScene.

enum class SharedScene : int {
    kCard = 0,         // a W x 480 card showing A at z = 0
    kNearFar = 1,      // a small card showing B 200 units nearer, drawn before the full card A
    kOneSided = 2,     // the card turning about y by t x pi, front only
    kQuadMesh = 3,     // a quad-mesh projector showing A, turning about y by t x pi
    kTwoSided = 4,     // A in front, B behind (mirrored in u), face curve t, turning by t x pi
    kBorder = 5,       // A on a grid whose edges ramp out over 20 % to the white background
    kPageCurl = 6,     // a page curl as the page effects set it up: red front, blue back, green clear
    kBackground = 7,   // the background builder: kSharedSceneBackground scrolling right at speed 50
    kLitCards = 8,     // two lit cards showing A, turned +45 (left) and -45 degrees (right) about y
    kTiltCard = 9,     // A, and B fading in over the second half, in a tilt group (72 degrees about x, 20..80)
};

// The light position of kLitCards for the next Prepare.
inline constexpr const char* kSetSharedSceneLight = "ZnSetSharedSceneLight";
using FxSetSharedSceneLight = void (*)(float x, float y);

// The picture of kBackground, inside the installation folder.
inline constexpr const char* kSharedSceneBackground = ".\\Artwork\\Backgrounds\\scroll.png";

inline constexpr const char* kSelectSharedScene = "ZnSelectSharedScene";
using FxSelectSharedScene = void (*)(int scene);
// The page curl's progress and direction (radians) for the next Prepare.
inline constexpr const char* kSetSharedSceneCurl = "ZnSetSharedSceneCurl";
using FxSetSharedSceneCurl = void (*)(float progress, float direction);
// The page curl's front and back buffers as the last frame left them.
struct FxMeshBuffers;
inline constexpr const char* kSharedSceneCurlBuffers = "ZnSharedSceneCurlBuffers";
using FxSharedSceneCurlBuffers = void (*)(const FxMeshBuffers** front, const FxMeshBuffers** back);

inline constexpr float kSharedSceneEye = 1500.0f;
inline constexpr float kSharedSceneCurlFar = 3010.0f;
