// The events that describe a scene.

#include "cloud/mobile/services.h"
#include "cloud/session/events.h"
#include "cloud/session/session.h"
#include "cloud/session/value_reports.h"
#include "scene/model/head_scene.h"

namespace {

bool HasText(const std::optional<std::string>& text) { return text && !text->empty(); }

}  // namespace

void CloudEvents::EventShare(const std::string& shareMethod, const std::string& shareFormat,
                             const HeadScene& scene) {
  PPEvent event("Share");
  event.AddAttribute("Method", shareMethod)
      .AddAttribute("Format", shareFormat)
      .AddMetric("Tags", HasText(scene.GetShareTag1()) + HasText(scene.GetShareTag2()))
      .AddMetric("Heads", scene.GetCharCount())
      .AddMetric("Texts", scene.GetTextCount());
  if (const auto& [userId, sceneId] = scene.GetMashup(); HasText(userId) && HasText(sceneId)) {
    event.AddAttribute("MashupUserId", *userId).AddAttribute("MashupSceneId", *sceneId);
  }
  Record(event);
  if (shareMethod == "Upload") return;

  using namespace mobile::standard;
  Facet<CloudSession>().Social().LogShare(shareMethod, shareFormat);
  mobile::LogEventWhenReady({Share, {{ContentType, shareMethod}, {ItemId, shareFormat}}});
  Facet<CloudValueReports>().ReportShareValue();
}

void CloudEvents::EventEditScene(const HeadScene* scene) { EventOfScene("EditScene", scene); }
void CloudEvents::EventPerformScene(const HeadScene* scene) { EventOfScene("PerformScene", scene); }
void CloudEvents::EventMashUp(const HeadScene* scene) { EventOfScene("MashUp", scene); }

void CloudEvents::EventOfScene(std::string name, const HeadScene* scene) {
  if (!scene) return;
  Record(PPEvent(std::move(name))
             .AddAttribute("UserId", scene->GetCreator().value_or(""))
             .AddAttribute("SceneId", scene->GetCreatorSceneId().value_or("")));
}
