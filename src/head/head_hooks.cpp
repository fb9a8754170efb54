/*
 * Fills the hooks with defaults that load the face model directly, never unload it and report no
 * recording, while makeMocapControls stays empty.
 */
#include "head/head_hooks.h"

#include "head/facetrack.h"
#include "platform/engine/world.h"

HeadHooks::HeadHooks()
    : loadFaceModel(QV::Facetrack::DlibLoad),
      unloadFaceModel([] {}),
      isRecordingPerformance([] { return false; }) {}

HeadHooks& HeadHooks::Current() { return engine::World::Current().Service<HeadHooks>(); }
