#pragma once

#include <string>

#include "app/controller/screen_facet.h"
#include "platform/engine/object.h"

/// For diagnosis and for translators. The app itself only calls DoDebugReport; a developer binds
/// the others to a control.
class DebugTools : public virtual ScreenFacet {
 public:
  /// Reports an error, with what the controller was doing.
  void DoDebugReport(const std::string& message) const;

  /// Such as "/Canvas/BarsLayer/BackButton".
  static std::string GetObjectPath(const engine::Object& object) { return "/" + object.FullName(); }
  /// Logs every text that does not localise itself.
  static void FindUnlocalizedTexts();
  static void PerformChildLocalization(const engine::Object& object);
  /// Changes to the next of the seven languages.
  void IncrementLocalize();

  /// Writes Screenshot.png into the Debug folder once this frame is drawn.
  static void TakeScreenShot();
  /// Writes the next numbered picture, unless it exists, into the folder that the setting
  /// debug.screenshots names, or else into the Debug folder.
  void TakeLocalizationScreenShot();

  static void ToggleSlowMotion();
  /// Called in every frame, it opens scenes and starts mashups for ever.
  void ExecuteTestLoop();

 private:
  float clickInterval = 2;  ///< Seconds between the clicks of that loop.
  int _currentLocalizeIndex = 0;
  int _localizationIndex = 240;
  float _testLoopTimer = 0;
  std::size_t _testClickEvent = 0;
};
