// The scene's undo slots. Each slot is a whole scene file in the undo folder. Slots 0 and 1 hold
// the scene as a screen was entered, so that Back and Cancel can return to it; from slot 10 on a
// ring holds the last twenty edits of the puppet tools.
//
// Positions in the ring grow without bound; position p lives in slot
// floor + (p - floor) mod size. Undo can go down to the oldest position whose slot no newer one
// has taken, and Redo up to the newest that was written.
#pragma once

#include "app/controller/screen_facet.h"
#include "app/kit/shelf.h"

class StudioUndo : public virtual ScreenFacet {
 public:
  static constexpr int PreviewSlot = 0;  ///< As the preview was last entered.
  static constexpr int ToolSlot = 1;     ///< As a tool screen was entered.
  static constexpr int MashupSlot = 101;
  static constexpr int FirstRingPosition = 10;

  /// A snapshot after an edit of the open scene; nothing without a controller.
  static void AddUndo();
  /// Forgets the ring.
  static void ClearUndos();

  /// Takes a snapshot of the open scene at the next position, and drops any redo.
  void IncrementUndo();
  void Undo();
  void Redo();
  /// Puts the snapshot into the open scene, and builds its captions again; nothing when the slot
  /// is empty.
  void LoadUndo(int slot);
  int GetUndoSlotFromIndex(int index) const;
  /// Deletes all but the two newest snapshots, and starts the ring again.
  void ResetUndo();

  /// The ring position of the scene on screen.
  int GetUndoIndex() const { return _undoIndex; }

  const Script_Shelf& GetUndoButton() const { return *undoButton; }
  const Script_Shelf& GetRedoButton() const { return *redoButton; }

 protected:
  void Build();

 private:
  /// Loads a ring position and keeps the same head current.
  void StepTo(int index);

  int _undoIndex = FirstRingPosition;  ///< The position of the scene on screen.
  int _undoStart = FirstRingPosition;  ///< The oldest that Undo may reach.
  int _undoFloor = FirstRingPosition;  ///< The ring's first slot.
  int _undoQueueSize = 20;
  int _undoHighwater = 0;  ///< The newest written; Redo may reach it.

  engine::Ref<Script_Shelf> undoButton, redoButton;
};
