/*
 * Keeps an undo history of the open scene as snapshots in a ring of slots, with one top bar button
 * for each direction. An edit writes the next position; Undo and Redo move the index within the
 * range from _undoStart to _undoHighwater and load the snapshot there through StepTo and LoadUndo.
 * The buttons slide in and out as the index leaves or reaches an end of that range.
 */
#include "studio/studio_undo.h"

#include "animation/pose/pose_screen.h"
#include "app/controller/button_dispatch.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_frame.h"
#include "app/kit/widgets.h"
#include "studio/studio_captions.h"
#include "studio/studio_faces.h"
#include "studio/studio_framing.h"
#include "tutorials/tutorial_control.h"

void StudioUndo::Build() {
  ScreenFrame& frame = Facet<ScreenFrame>();
  undoButton = frame.AddTopBarButton(kit::Dispatched(kit::IconButton("UndoButton", "undo")),
                                     ui::Align::Left, 1);
  redoButton = frame.AddTopBarButton(kit::Dispatched(kit::IconButton("RedoButton", "redo")),
                                     ui::Align::Left, 2);
  ButtonDispatch& dispatch = Facet<ButtonDispatch>();
  dispatch.OnClick("UndoButton", [this] { Undo(); });
  dispatch.OnClick("RedoButton", [this] { Redo(); });
}

void StudioUndo::AddUndo() {
  if (auto* undo = FindScreen<StudioUndo>()) undo->IncrementUndo();
}

void StudioUndo::ClearUndos() {
  if (auto* undo = FindScreen<StudioUndo>()) undo->ResetUndo();
}

// Position 30 has offset 20 % 20 = 0 and shares slot 10 with position 10. C++ remainders keep the
// sign, so a position below the floor needs the size added: 9 gives -1, then 19, slot 29.
int StudioUndo::GetUndoSlotFromIndex(int index) const {
  const int offset = (index - _undoFloor) % _undoQueueSize;
  return _undoFloor + (offset < 0 ? offset + _undoQueueSize : offset);
}

void StudioUndo::IncrementUndo() {
  HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene) return;
  const int position = ++_undoIndex;
  // Writing position 30 takes over the slot of position 10, so the oldest one within reach becomes
  // 11.
  _undoStart = std::max(_undoFloor, position - _undoQueueSize + 1);
  scene->SaveUndo(GetUndoSlotFromIndex(position));
  // Lowering this is what drops the redo: after undoing from 15 to 12, an edit writes 13, and 14
  // and 15 are out of reach.
  _undoHighwater = position;
  undoButton->OnScreen(ButtonMoveRate);
  redoButton->OffScreen(ButtonMoveRate, true);
}

void StudioUndo::Undo() {
  if (_undoStart < _undoIndex) {
    StepTo(_undoIndex - 1);
    redoButton->OnScreen(ButtonMoveRate);
  }
  // Tested again after the step, so that the click that reaches the oldest position also retires
  // the button.
  if (_undoStart >= _undoIndex) {
    undoButton->OffScreen(ButtonMoveRate, true);
    _undoIndex = _undoStart;
  }
  if (HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene()) scene->SetModified();
  Facet<TutorialControl>().RunTutorialOnce("undo");
}

void StudioUndo::Redo() {
  if (_undoIndex < _undoHighwater) {
    StepTo(_undoIndex + 1);
    undoButton->OnScreen(ButtonMoveRate);
  }
  if (_undoIndex >= _undoHighwater) redoButton->OffScreen(ButtonMoveRate, true);
  if (HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene()) scene->SetModified();
}

void StudioUndo::StepTo(int index) {
  OpenScene& open = Facet<OpenScene>();
  HeadScene* scene = open.GetCurrentHeadScene();
  // Taken before the load, which replaces the heads; only the index can carry the choice over.
  const int current = scene && open.GetCurrentChar() ? scene->GetCharIndex(*open.GetCurrentChar())
                                                     : HeadScene::NoCharacter;
  _undoIndex = index;
  LoadUndo(GetUndoSlotFromIndex(index));
  open.Playback().ClearCharacterPlaybackTimers();
  // The loaded snapshot may hold fewer heads, so the old index is checked against the new count.
  if (scene && current >= 0 && current < scene->GetCharCount()) {
    Facet<StudioFaces>().SetCurrentChar(current);
    if (const auto& controls = Facet<PoseScreen>().puppetControls)
      controls->SetPuppetCharacter(*open.GetCurrentChar());
  }
  Facet<StudioFraming>().UpdateBlinds();
}

void StudioUndo::LoadUndo(int slot) {
  OpenScene& open = Facet<OpenScene>();
  HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene || !HeadScene::CheckUndoExists(slot)) return;
  HeadScene::Cleanup(0);
  if (!scene->LoadUndo(slot)) return;
  Facet<StudioCaptions>().InitializeText(false);
  // The clock comes before the puppet tracks, which take their length from its loop sample count.
  open.Clock().InitializeForNewScene(*scene);
  if (const auto& controls = Facet<PoseScreen>().puppetControls)
    controls->ResizeTrackArrays(open.Clock().GetLoopSampleCount());
  // The loaded scene's heads are new objects: the current face's is made again from them.
  Facet<StudioFaces>().RemakeCurrentFaceHead();
}

void StudioUndo::ResetUndo() {
  // With start 10 and index 14 this deletes 10 to 12; with fewer than three positions it deletes
  // nothing.
  for (int position = _undoStart; position <= _undoIndex - 2; ++position) {
    HeadScene::DeleteUndo(GetUndoSlotFromIndex(position));
  }
  _undoIndex = FirstRingPosition;
  _undoStart = FirstRingPosition;
  undoButton->OffScreen(true);
  redoButton->OffScreen(true);
}
