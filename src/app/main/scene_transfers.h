// Two developer requests: bring all of the signed-in user's published scenes onto the device, or
// publish every scene that the device holds. Main thread only.
#pragma once

#include "platform/cloud/attribute.h"

class VelvaneAws;

namespace SceneTransfers {

/// Pages through the user's scenes from `lastEvaluated` and downloads each of them at once. A
/// failed download is skipped; a failed page ends the work.
void DownloadAllMyScenes(VelvaneAws& aws, const cloud::Item& lastEvaluated = {});

/// Turns the followers' notices of new posts off until the next start, then uploads the saved
/// scenes one after another through the screen controller's open scene. A scene that cannot be
/// loaded is skipped; the first failed upload, or the loss of the controller, ends the chain.
void UploadAllMyScenes(VelvaneAws& aws);

}  // namespace SceneTransfers
