/*
 * Turns touches on the dots of a puppet's face into changes to the character's control tracks, and
 * draws the graphs, strip and marker that go with them. UpdatePuppetControls runs the frame: it
 * ends, starts or continues a drag, writes the tracks, then advances playback and places the dots
 * on the face. Begin stores a snapshot of the tracks, and Hold and Release rebuild the edit from
 * it, so a long drag does not pile up on itself. InitializeWithCharacter comes first, since it
 * creates the handles and binds the clock, head and playback. Handle, table entry and track share
 * one index throughout. Face capture takes a second path, through RecordCapture, into the same
 * tracks.
 */
#include "animation/puppets/puppet_controls.h"

#include <algorithm>
#include <cmath>

#include "animation/playback/mocap_controls.h"
#include "animation/puppets/track_detente.h"
#include "platform/base/maths.h"
#include "platform/engine/time.h"
#include "platform/render/texture.h"
#include "platform/ui/rect_transform.h"

namespace {

/// A dot is drawn this many units across at a scale of 1, as a disc.
constexpr float DotSide = 2;
/// Squared pixels (times the canvas scale) that a finger moves before a touch is an edit.
constexpr float EditDistance = 20;
/// A finger held this long on a handle edits it even if it does not move.
constexpr float EditHoldTime = 0.5f;
// A slow frame counts as no more than this for the easing steps, so a stall of half a second moves
// them by 1/30 of a second instead of making them jump. The tap timer and the graph cooling use
// the uncapped time.
constexpr float LongestCappedFrame = 1.0f / 30;
/// A dot that a finger lets go of eases back onto the face at this share of the way a second.
constexpr float DotReturnRate = 12;
constexpr Color ResetColor{1, 0, 0, 1};
/// Loops longer than this keep the activity strip that they had.
constexpr float LongestStripLoop = 30;
/// Of the marker's arrows, before the head's roll.
constexpr float ArrowDegrees = 45;
/// How fast an edited stretch of the graphs cools back, per second.
constexpr float GraphCoolRate = 4;
/// The curve editor samples a response this often over these inputs, and plots outputs of -1 to 1.
constexpr int PlotPoints = 120;
constexpr float PlotReach = 20.0f / 3;

// Clamping comes before the conversion, since a channel above 1 would not fit in a byte.
// GetMaxColor does exceed 1 in its alpha. Rounding is to nearest: 0.5 gives 127.5 and so 128.
Rgba8 ToRgba8(Color color) {
  const auto byte = [](float v) {
    return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255));
  };
  return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
}

float CappedDelta() { return std::min(engine::Time::Delta(), LongestCappedFrame); }

// Squared, so callers compare with squared limits: a limit of 20 is about 4.5 units of distance.
float LengthSquared(Vec2 v) { return glm::dot(v, v); }

}  // namespace

// Binds the head, clock and playback, then builds a handle per table entry in table order. That
// order is a rule: _controls[i], table.ControlHandles[i] and track i are taken to be the same
// control in the rest of the class.
void PuppetControls::InitializeWithCharacter(Character& head, Script_LoopProgressionBar& clock,
                                             Script_CharacterPlayback& playback,
                                             engine::Object* parent, int characterIndex,
                                             ControlMode startMode) {
  _puppetChar = head;
  _loopTimer = clock;
  _playback = playback;
  playback.currentCharacterIndex = characterIndex;
  // Handles of an earlier character have to go before new ones are pushed, or the new ones would
  // start at a higher index and no longer match the table.
  ClosePuppetControls();

  TableControls& table = Table();
  const HeadSet& headSet = Character::GetHeadset();
  if (MocapControls* mocap = headSet.GetMocapControls()) _mocapControls = *mocap;
  for (int i = 0; i < std::ssize(table.ControlHandles); ++i) {
    TableControls::NControlHandle& entry = table.ControlHandles[i];
    engine::Object& dot = engine::Object::Create(entry.name, parent);
    ui::RectTransform::Of(dot).SetSize(Vec2(DotSide));
    ui::Image& image = dot.Add<ui::Image>();
    image.cornerRadius = DotSide / 2;
    image.softness = 0.15f;
    image.catchesTouches = false;
    ControlHandle& handle = dot.Add<ControlHandle>();
    handle.image = image;
    handle.controllerIndex = i;
    handle.ShowControl(unselectedHandleSize);
    // The head's handle gets both axes whatever the table says about their use.
    const bool turnsHead = entry.name == "HeadController";
    handle.xControl = entry.xUsed || turnsHead;
    handle.yControl = entry.yUsed || turnsHead;
    handle.InitializeControlScale(1, 1);
    // OnFace reads this vertex each time it places a dot, so it has to be translated to the
    // engine's numbering here.
    entry.vert = headSet.OriginalToEngineVert(entry.mayaVert);
    if (entry.hidden) image.SetEnabled(false);
    _controls.push_back(handle);
  }
  // A second pass, because a mirror may stand later in the table than its partner and would not
  // exist yet in the loop above.
  for (int i = 0; i < std::ssize(_controls); ++i) {
    const int mirror = table.ControlHandles[i].mirror;
    if (mirror != TableControls::NoHandle) _controls[i]->SetMirrorHandle(_controls[mirror].Get());
  }
  // Begin and Record write one value per handle into this array without a bounds check, so it must
  // be as long as _controls.
  _lastRecordedValueForControl.assign(_controls.size(), Vec2(0));
  _lastFrameRecorded.assign(_controls.size(), 0);
  _timeOfLastRecord = 0;
  controlTrackSnapshot = head.GetControlTracks();
  SetupPreviewCurves();
  // Needs the finished handles: it shows or hides them by index and, for the eyes, selects one.
  SetPuppetMode(startMode);
  if (eac) eac->SetCharacter(head, clock);
  RecalcMaxGraphAtAllTimes();
}

// The handles stay as they are and the snapshot is not renewed here; Begin clones a fresh one when
// a touch starts.
void PuppetControls::SetPuppetCharacter(Character& head) {
  _puppetChar = head;
  if (eac) eac->SetCurrentChar(head);
  // An undo brings back other tracks, and so does a cancel, which may leave the strip hidden.
  RedrawMaxGraph();
}

// Destroys the dots' objects and drops the selection, so that _currentControl does not go on
// pointing at one of them. A handle whose reference is already empty is skipped.
void PuppetControls::ClosePuppetControls() {
  for (const auto& handle : _controls) {
    if (handle) handle->Owner().Destroy();
  }
  _controls.clear();
  _currentControl = nullptr;
}

// Computed anew on each call, because it depends on the playhead's current sample and on the
// clock's loop and blend settings.
BlendWindow PuppetControls::Window() const {
  return BlendWindow::Of(_loopTimer->GetLoopSampleCount(), _loopTimer->currentTrackIndex,
                         _loopTimer->blendWidth, _loopTimer->sampleFrequencyHertz, minSmoothTime,
                         maxSmoothTime);
}

ControlHandle* PuppetControls::Mirror() const {
  return _currentControl ? _currentControl->GetMirrorHandle() : nullptr;
}

// True only if a handle is selected, it has a partner and mirroring is on. Callers rely on this to
// dereference Mirror() without a further check.
bool PuppetControls::MirrorApplies() const { return mirrorMode == MirrorMode::on && Mirror(); }

Vec2 PuppetControls::ScreenPoint(const ControlHandle& handle) const {
  return host.uiToScreen(handle.Owner().Position());
}

std::vector<HandleValue> PuppetControls::HandleValues() const {
  std::vector<HandleValue> values;
  values.reserve(_controls.size());
  for (const auto& handle : _controls)
    values.push_back({Vec2(handle->PrimaryControlValue), handle->needsUpdate});
  return values;
}

// Brings back the flags alone; the handles keep their own values. Used after a blend that was
// given the list to change.
void PuppetControls::TakeValues(std::span<const HandleValue> values) {
  for (std::size_t i = 0; i < std::min(values.size(), _controls.size()); ++i)
    _controls[i]->needsUpdate = values[i].needsUpdate;
}

// Clears the old handle's picked flag but does not set the new one's, nor any size; Begin does
// both after selecting. Null means no selection.
void PuppetControls::Select(ControlHandle* handle) {
  if (_currentControl) _currentControl->isPicked = false;
  _currentControl = handle ? engine::Ref(*handle) : nullptr;
}

// Drops the selection, shows the handles that belong to the mode and sets the mirror default. The
// host hears of the old mode before the change and of the new one once everything is in place.
void PuppetControls::SetPuppetMode(ControlMode mode) {
  host.modeChanging(controlMode);
  controlMode = mode;
  Select(nullptr);
  HideMainSelectionHandle();
  if (_loopTimer) _recording = _loopTimer->recording;

  const auto show = [&](ControlHandle& handle, bool shown, Color color) {
    handle.Owner().SetActive(shown);
    handle.SetColor(color);
    handle.nonSelectColor1 = color;
    if (shown) handle.SetSize(unselectedHandleSize);
  };
  const auto isEye = [](int i) { return i == FirstEyeController || i == SecondEyeController; };
  for (int i = 0; i < std::ssize(_controls); ++i) {
    ControlHandle& handle = *_controls[i];
    switch (mode) {
      // During face capture the handles keep the visibility they had.
      case ControlMode::face:
        if (!isRecordingiPhoneX)
          show(handle, !isEye(i) && i <= firstTongueControl, faceHandleColor);
        break;
      case ControlMode::eyes:
        show(handle, isEye(i), eyeHandleColor);
        break;
      case ControlMode::tongue:
        // Face and tongue split the indices at firstTongueControl, which itself falls on the
        // face's side: if it were 20, handle 20 would show with the face and 21 would be the first
        // for the tongue.
        show(handle, i > firstTongueControl, tongueHandleColor);
        break;
      case ControlMode::emoji:
        break;
    }
  }
  // The tongue mode is absent here, so it keeps whatever mirroring was set before.
  if (mode == ControlMode::face || mode == ControlMode::emoji) mirrorMode = MirrorMode::off;
  if (mode == ControlMode::eyes) {
    // The eyes move together by default, and the left one is selected without a touch. Begin
    // accepts an existing selection, so a finger anywhere can then drag the eyes.
    mirrorMode = MirrorMode::on;
    const int eye = Table().GetControlHandleIndex("LEyeController");
    if (eye != TableControls::NoHandle && eye < std::ssize(_controls))
      _currentControl = _controls[eye];
  }
  host.modeChanged(mode);
}

// The order matters. Release runs before Begin, so an old drag is finished before a new one
// starts, and Begin before Hold, so a drag has its start values when it is first measured. The
// tracks are written before the handles, graphs and playback read them.
void PuppetControls::UpdatePuppetControls() {
  if (!_puppetChar || !_loopTimer) return;
  // Release sets this to 0 and it climbs back to 1 here in about a second, by the capped frame
  // time.
  Script_CharacterPlayback::blendIn = Clamp01(Script_CharacterPlayback::blendIn + CappedDelta());

  // Cooling precedes Hold, so the sample that Hold marks in this frame is drawn at full heat.
  CoolGraphs();
  const TouchEvents touch = ReadTouches(host.touches());
  const bool handling = host.takesTouches();
  if (handling) {
    if (touch.release && controlMode != ControlMode::emoji) Release(touch);
    if (touch.begin && !_bCurrentControl) Begin();
    if (touch.held) Hold();
    // While recording, the samples that the playhead passed are written. Otherwise the edit is
    // blended around the playhead with the snapshot at hand, which keeps the tracks as they were
    // when the touch began.
    if (_editMade && _recording && _currentControl && touch.held) {
      Record();
    } else if (_currentControl && touch.held && _editMade) {
      std::vector<HandleValue> values = HandleValues();
      DoFrameDataBlendToSnapshot(_puppetChar->GetControlTracks(), controlTrackSnapshot, values,
                                 Window(), Marker());
      _puppetChar->SetModified();
    }
  }
  // A finger that left while the screen held the touches, or a switch to the emoji.
  if (!touch.held || !handling || controlMode == ControlMode::emoji) LetGoOfDot();
  if (isRecordingiPhoneX) RecordCapture();
  FollowTracks(touch.held);
  ShowSelection();
  if (controlMode == ControlMode::emoji && eac) {
    eac->UpdateEmojiAnimation();
    // The mixer changes the tracks while it is busy, so the whole strip is redrawn then and left
    // alone when it is idle.
    if (!eac->Mixer().IsIdle()) RecalcMaxGraphAtAllTimes();
  }
  Play(handling && touch.held && _currentControl && controlMode != ControlMode::emoji);
  PlaceHandles();
  // Copies the selected dot's position, so it has to follow PlaceHandles or the marker would trail
  // by a frame.
  PlaceSelectionMarker();
  UpdatePlotter();
}

// Ends a touch. With a handle selected, the edit is committed to the tracks and offered to undo;
// after that the touch is judged as a tap, which can clear the selection. It also runs with
// nothing selected, when just the tap part has work to do.
void PuppetControls::Release(const TouchEvents&) {
  Script_CharacterPlayback::blendIn = 0;
  TableControls& table = Table();
  if (_currentControl) {
    const Vec2 value(_currentControl->PrimaryControlValue);
    const Vec2 mirrorValue = MirrorApplies() ? Vec2(Mirror()->PrimaryControlValue) : Vec2(0);
    ControlTracks& tracks = _puppetChar->GetControlTracks();
    if (_loopTimer->stillPose) {
      // The edited pose, with the table's relaxers, takes the place of the pose in every sample.
      const int samples = _loopTimer->GetLoopSampleCount();
      // For each sample the table is loaded from the snapshot, the mirror's value and then the
      // edited handle's are applied, and the result is written to the tracks. Reading the snapshot
      // rather than the tracks keeps the drag's own changes out of the starting pose. A snapshot
      // track that is too short counts as zero.
      for (int t = 0; t < samples; ++t) {
        for (std::size_t i = 0; i < std::min(table.ControlHandles.size(), tracks.size()); ++i) {
          const auto& snapshot = controlTrackSnapshot[i].animTrack;
          table.ControlHandles[i].vPos = t < std::ssize(snapshot) ? snapshot[t] : Vec2(0);
        }
        if (MirrorApplies()) table.ApplyOffset2(Mirror()->controllerIndex, mirrorValue);
        table.ApplyOffset2(_currentControl->controllerIndex, value);
        for (std::size_t i = 0; i < std::min(table.ControlHandles.size(), tracks.size()); ++i) {
          // Tracks shorter than the loop are left at their length, not grown.
          if (t < std::ssize(tracks[i].animTrack))
            tracks[i].animTrack[t] = table.ControlHandles[i].vPos;
        }
      }
      _puppetChar->SetModified();
    } else if (_recording && _editMade) {
      std::vector<HandleValue> values = HandleValues();
      DoFrameDataBlend(tracks, values, Window(), false, _loopTimer->time, _loopTimer->loopLength,
                       _currentControl->controllerIndex, Marker());
      TakeValues(values);
      _puppetChar->SetModified();
    }
    // A second finger ends the drag; in a still pose the dot stays selected.
    if (!_loopTimer->stillPose && host.touches().touches.size() >= 2) Select(nullptr);
    // After the tracks are written, and only for a touch that became an edit, so a plain tap on a
    // handle adds no undo step.
    if (_editMade) host.addUndo();
    // The second-finger case above may just have cleared the selection, hence the new check.
    if (_currentControl) _currentControl->UpdateHandleOffset();
    host.handleReleased();
  }
  LetGoOfDot();

  // A tap is shorter than TapTime and ends less than a pixel from where it began. A timer of 0
  // means that Hold has not run since Begin, and is not a tap.
  const bool tapped = _tapTimer > 0 && _tapTimer < TapTime &&
                      LengthSquared(_vInitialTouchPos - _vLastTouchLocation) < 1;
  // A tap with nothing selected puts all dots back to their resting look. With a selection, a tap
  // away from its dot deselects it, while a tap on the dot leaves it selected.
  if (tapped && !isRecordingiPhoneX && !_currentControl) {
    for (const auto& handle : _controls) {
      handle->SetSize(unselectedHandleSize);
      handle->isPicked = false;
    }
  } else if (tapped && _currentControl &&
             LengthSquared(ScreenPoint(*_currentControl) - _vLastTouchLocation) >
                 handleInteractionDistance * host.canvasScale()) {
    _currentControl->ShowControl(unselectedHandleSize);
    Select(nullptr);
  }
  // These go last, as the code above still reads them. Clearing _bCurrentControl is what lets the
  // next touch reach Begin.
  _bCurrentControl = false;
  _vInitialTouchPos = _vLastTouchPos;
  _editMade = false;
}

// Stores how far the dot is from its place on the face, and PlaceHandles shrinks that distance to
// nothing. It is called in each frame without a finger, but after the first call _followsFinger is
// false and nothing is stored again.
void PuppetControls::LetGoOfDot() {
  if (_followsFinger && _currentControl) {
    _returningDot = _currentControl;
    _returnOffset = _currentControl->Owner().Position() - OnFace(*_currentControl);
  }
  _followsFinger = false;
}

// Starts a touch: keeps the tracks as they are, finds the nearest dot within reach and notes the
// values from which Hold measures the drag.
void PuppetControls::Begin() {
  // The timeline's blend window dims while the face is worked.
  Script_TrackDetente::toggleCurveControlStatic = false;
  // Must precede any change to the tracks, since the edit is rebuilt from this copy until the
  // finger lifts.
  _puppetChar->CloneControlTracks(controlTrackSnapshot);
  // Time and values together are the point from which the first Record call goes on.
  _timeOfLastRecord = _loopTimer->time;
  std::vector<Vec3> now(_controls.size());
  _puppetChar->GetCurrentControlTrackValues(_loopTimer->Now(), now);
  std::ranges::transform(now, _lastRecordedValueForControl.begin(), [](Vec3 v) { return Vec2(v); });
  _tapTimer = 0;

  const Vec2 finger = host.touchPosition();
  _vInitialTouchPos = _vLastTouchLocation = finger;
  const TableControls& table = Table();
  float best = 1e9f;
  ControlHandle* found = nullptr;
  for (const auto& handle : _controls) {
    if (table.ControlHandles[handle->controllerIndex].hidden || !handle->Owner().IsActiveInTree())
      continue;
    // Dividing by the scale first makes this a squared distance in canvas units. At a scale of 2,
    // a dot 60 pixels away is 30 units off and gives 900, which is compared with
    // handleInteractionDistance. On a tie the earlier handle stays.
    const float distance = LengthSquared((ScreenPoint(*handle) - finger) / host.canvasScale());
    if (distance < best && distance < handleInteractionDistance) {
      best = distance;
      found = handle.Get();
    }
  }
  if (found) {
    _bCurrentControl = true;
    _vLastTouchPos = finger;
    // SetPuppetMode clears the selection and resets the mirroring, so it has to come before Select
    // and before the mirror button is read.
    if (controlMode == ControlMode::emoji) SetPuppetMode(host.handleSet());
    Select(found);
    mirrorMode = host.mirrorButtonOn() ? MirrorMode::on : MirrorMode::off;
    if (plotterX) SetInitialPlotterValues(plotterX->isX);
  }
  // The selection may also be an older one, from a still pose or from entering the eyes mode. Then
  // the drag goes on with that handle although no dot was near the finger.
  if (!_currentControl) return;

  // The dot goes with the finger from where it was, also when the finger came down beside it.
  _dotAtTouch = ScreenPoint(*_currentControl);
  _followsFinger = true;
  if (_returningDot.Get() == _currentControl.Get()) _returningDot = nullptr;
  // Hold applies the difference between the live value and this one, so it must be the value from
  // before the drag.
  _currentControlSnapshotValue = _currentControl->PrimaryControlValue;
  _currentControlSnapshotValueMirror = MirrorApplies() ? Mirror()->PrimaryControlValue : Vec3(0);
  for (const auto& handle : _controls) {
    handle->SetSize(unselectedHandleSize);
    handle->isPicked = false;
  }
  _currentControl->SetSize(selectedHandleSize);
  _currentControl->isPicked = true;
  // SetInterpolatedTrackValues later passes this sample on as the start of the stretch that it
  // fills.
  _lastFrameRecorded.at(_currentControl->controllerIndex) = _loopTimer->currentTrackIndex;
  if (MirrorApplies())
    _lastFrameRecorded.at(Mirror()->controllerIndex) = _loopTimer->currentTrackIndex;
}

// Turns the finger's whole way since the touch began into the handle's value, then runs it through
// the table so that related handles give way. It works from the start of the touch each frame,
// never from the previous frame.
void PuppetControls::Hold() {
  _tapTimer += engine::Time::Delta();
  _vLastTouchLocation = host.touchPosition();
  if (!_currentControl) return;
  ControlHandle& selected = *_currentControl;
  const float scale = host.canvasScale();
  // At a canvas scale of 1 the finger must move more than about 4.5 pixels (20 squared), at 2
  // about 6.3 (40 squared). Once set, the flag stays until Release, so going back to the starting
  // point is still an edit.
  if (LengthSquared(_vInitialTouchPos - _vLastTouchLocation) > EditDistance * scale ||
      _tapTimer > EditHoldTime)
    _editMade = true;
  if (_editMade) MarkPreviewSample(_loopTimer->currentTrackIndex, 0);

  // The UI's world has a unit to the pixel, so the finger's way on the screen is the drag.
  Vec2 drag = RotateInputToHeadAlignment(_vLastTouchLocation - _vInitialTouchPos,
                                         _puppetChar->RotToImage.z);
  if (Table().ControlHandles[selected.controllerIndex].name == "REyeController") drag.x = -drag.x;
  selected.SetHandleOffset({drag, 0});
  // A drag puts ResetControls back to its first stage, in which it clears the selected handle and
  // not the whole loop.
  _resetButtonPressed = false;
  if (_loopTimer->stillPose) _fixPreviewCurvesToFlat = true;
  // The partner gets the same height and the opposite sideways value: (0.3, 0.5) becomes (-0.3,
  // 0.5).
  if (MirrorApplies()) {
    const Vec3 value = selected.PrimaryControlValue;
    Mirror()->OverrideControlValue({-value.x, value.y, value.z});
  }
  // Before the touch counts as an edit, just the handle's own value and its mirror's have moved;
  // the table and the update flags are untouched.
  if (!_editMade) return;

  // The table moves the handle along its response curve, and relaxes those that give way.
  TableControls& table = Table();
  const int count = static_cast<int>(std::min(table.ControlHandles.size(), _controls.size()));
  const auto snapshotNow = [&](int i) {
    return Vec2(SampleTrack(controlTrackSnapshot.at(i).animTrack, _loopTimer->Now()));
  };
  // Reloading all entries from the snapshot undoes what the table relaxed in the last frame.
  // Without it, handles would give way a little more with each frame of the same drag.
  for (int i = 0; i < count; ++i) {
    _controls[i]->needsUpdate = false;
    table.ControlHandles[i].vPos = snapshotNow(i);
  }
  const int index = selected.controllerIndex;
  // The entry goes back to its value at the touch and then takes the whole drag as one offset:
  // from 0.2 to a live 0.5, the offset is 0.3.
  table.ControlHandles[index].vPos = Vec2(_currentControlSnapshotValue);
  table.ApplyOffset(index, Vec2(selected.PrimaryControlValue - _currentControlSnapshotValue));
  if (MirrorApplies()) {
    const int mirror = Mirror()->controllerIndex;
    const Vec2 moved = table.ControlHandles[index].vPos;
    table.ControlHandles[mirror].vPos = Vec2(_currentControlSnapshotValueMirror);
    table.ApplyOffset2(mirror, {-moved.x, moved.y});
  }
  for (int i = 0; i < count; ++i) {
    const Vec2 value = table.ControlHandles[i].vPos;
    _controls[i]->OverrideControlValue({value, 0});
    // An exact comparison works here, because an entry that the table left alone still holds the
    // very number that snapshotNow gave it.
    _controls[i]->needsUpdate = value != snapshotNow(i);
  }
  if (_loopTimer->recording && !_loopTimer->stillPose && useBackBlend) {
    ControlTracks& tracks = _puppetChar->GetControlTracks();
    const BlendWindow window = Window();
    DoBackwardBlend(tracks, index, Vec2(selected.PrimaryControlValue), window);
    if (ControlHandle* mirror = Mirror())
      DoBackwardBlend(tracks, mirror->controllerIndex, Vec2(mirror->PrimaryControlValue), window);
  }
}

// Writes the samples between the last record and the playhead. The values and the time move on
// together even if no sample fell in between, so the next call starts where this one ended.
void PuppetControls::Record() {
  const std::vector<HandleValue> values = HandleValues();
  if (RecordSamples(_puppetChar->GetControlTracks(), values, _lastRecordedValueForControl,
                    _timeOfLastRecord, _loopTimer->time, _loopTimer->sampleFrequencyHertz)) {
    _puppetChar->SetModified();
  }
  std::ranges::transform(values, _lastRecordedValueForControl.begin(), &HandleValue::value);
  _timeOfLastRecord = _loopTimer->time;
}

// The handles take their values from the tracks while the timeline is dragged, or while recording
// with no finger down. With a finger down in a recording they are left alone, or the edit would be
// overwritten.
void PuppetControls::FollowTracks(bool fingerDown) {
  if (!_loopTimer->isDragging && !(_loopTimer->recording && !fingerDown)) return;
  const float samples =
      _loopTimer->timer * _loopTimer->loopLength * _loopTimer->sampleFrequencyHertz;
  // The timer is a share of the loop: 0.5 of a 4 second loop at 30 samples a second is sample 60.
  // Negative positions count as 0.
  const int sample = _puppetChar->GetTrackIndexFloor(std::max(samples, 0.0f));
  for (const auto& handle : _controls)
    handle->OverrideControlValue(
        _puppetChar->GetControlTrackValue(handle->controllerIndex, sample));
}

// Playback is updated in each frame, but its ticks are held back while a face is captured or a
// finger works a handle.
void PuppetControls::Play(bool fingerOnHandle) {
  bool ticks = false;
  if (isRecordingiPhoneX || fingerOnHandle) {
    ticks = false;
  } else {
    ticks = controlMode == ControlMode::emoji || _loopTimer->recording || _loopTimer->previewing;
  }
  _playback->UpdateCharacterPlayback({.timeDelta = engine::Time::Delta(), .includeTicks = ticks});
}

// Depth is dropped, so the dots lie in the plane of the UI.
Vec3 PuppetControls::OnFace(const ControlHandle& handle) const {
  const int vert = Table().ControlHandles[handle.controllerIndex].vert;
  const Vec3 onFace = host.headToUI(_puppetChar->GetJustComputedBlendShapePersp(vert));
  return {onFace.x, onFace.y, 0};
}

void PuppetControls::PlaceHandles() {
  const float dt = CappedDelta();
  // The frame cap keeps the step at 0.4 of the way at most (12/30): an offset of 100 goes to 60,
  // then 36.
  _returnOffset = Lerp(_returnOffset, Vec3(0), std::min(DotReturnRate * dt, 1.0f));
  // The face gives only as far as its shapes reach, so the dot under the finger shows the finger's
  // place rather than the face's, and the face follows as it can.
  ControlHandle* held = _followsFinger ? _currentControl.Get() : nullptr;
  for (const auto& handle : _controls) {
    handle->UpdateHandles(dt);
    if (handle.Get() == held) {
      // The dot keeps its distance from the finger: a dot at 100, touched at 110 and dragged to
      // 130, is drawn at 120.
      const Vec3 at = host.screenToUI(_dotAtTouch + _vLastTouchLocation - _vInitialTouchPos);
      handle->Owner().SetPosition({at.x, at.y, 0});
    } else if (handle.Get() == _returningDot.Get()) {
      // The offset is added to the face's current place, so the dot eases home even while the face
      // moves.
      handle->Owner().SetPosition(OnFace(*handle) + _returnOffset);
    } else {
      handle->Owner().SetPosition(OnFace(*handle));
    }
  }
}

void PuppetControls::ToggleRecord() {
  _loopTimer->recording = !_loopTimer->recording;
  _recording = _loopTimer->recording;
  _loopTimer->previewing = false;
  _loopTimer->time = _loopTimer->GetQuantizedTime();
}

// Asking for the state that already holds does nothing; a toggle would also stop the preview and
// snap the time to a sample.
void PuppetControls::SetRecord(bool record) {
  if (record != _loopTimer->recording) ToggleRecord();
}

// Works in two stages. The first call clears the selected handle, with its mirror if that applies;
// another call without a drag in between, or a call with nothing selected, clears all tracks.
void PuppetControls::ResetControls() {
  if (!_puppetChar) return;
  const auto reset = [](ControlHandle& handle, float size) {
    handle.ResetValues();
    handle.SetSize(size);
    handle.SetColor(ResetColor);
  };
  if (!_currentControl || _resetButtonPressed) {
    for (const auto& handle : _controls) reset(*handle, unselectedHandleSize);
    _puppetChar->ClearLoopRecordingTracks();
  } else {
    reset(*_currentControl, selectedHandleSize);
    _puppetChar->ClearLoopRecordingTrack(_currentControl->controllerIndex);
    if (MirrorApplies()) {
      reset(*Mirror(), unselectedHandleSize);
      _puppetChar->ClearLoopRecordingTrack(Mirror()->controllerIndex);
    }
  }
  RecalcMaxGraphAtAllTimes();
  _puppetChar->SetModified();
  _resetButtonPressed = true;
  host.addUndo();
}

void PuppetControls::RunSmoothingKernel() {
  // The leading :: reaches the free function; without it the name would find this member, which
  // takes no arguments.
  if (_puppetChar) ::RunSmoothingKernel(_puppetChar->GetControlTracks(), kernelWeight);
}

// The argument is ignored: the selected handle is the one that is blended.
void PuppetControls::BlendControl(int) {
  if (!_puppetChar || !_currentControl) return;
  ::BlendControl(_puppetChar->GetControlTracks(), _currentControl->controllerIndex,
                 Vec2(_currentControl->PrimaryControlValue), Window());
  _puppetChar->SetModified();
}

void PuppetControls::SetInterpolatedTrackValues(Vec3 newValue, int localControlIndex) {
  if (!_puppetChar || !_loopTimer) return;
  ControlTracks& tracks = _puppetChar->GetControlTracks();
  // The index must fit both the tracks and the record of last samples, which are sized separately;
  // otherwise the call does nothing.
  if (localControlIndex < 0 || localControlIndex >= std::ssize(tracks) ||
      localControlIndex >= std::ssize(_lastFrameRecorded))
    return;
  ::SetInterpolatedTrackValues(tracks[localControlIndex], Vec2(newValue),
                               _lastFrameRecorded[localControlIndex],
                               _loopTimer->fractionalTrackIndex);
  _puppetChar->SetModified();
}

void PuppetControls::ResizeTrackArrays(int trackLength) {
  controlTrackSnapshot.resize(_controls.size());
  for (ControlTrack& track : controlTrackSnapshot) track.animTrack.assign(trackLength, Vec2(0));
  if (eac) eac->ResizeTrackArrays(trackLength);
  SetupPreviewCurves();
  // Has to follow SetupPreviewCurves, which makes the strip's texture at the new length;
  // SetMaxCurveEffect drops samples outside the texture.
  RecalcMaxGraphAtAllTimes();
}

void PuppetControls::HideControls() {
  Select(nullptr);
  for (const auto& handle : _controls) handle->HideControl();
  HideMainSelectionHandle();
  HidePreviewCurves();
  if (MaxGraphLine) MaxGraphLine->Owner().SetActive(false);
}

void PuppetControls::ShowControls() {
  for (const auto& handle : _controls) handle->ShowControl(unselectedHandleSize);
}

// The graphs

void PuppetControls::SetupPreviewCurves() {
  if (!_loopTimer) return;
  // A part of a sample still gets a point: 2.5 seconds at 25 samples a second is 62.5, so 63
  // points.
  const int n =
      static_cast<int>(std::ceil(_loopTimer->loopLength * _loopTimer->sampleFrequencyHertz));
  const float width = host.canvasWidth();
  _xGraphColors.assign(std::max(n, 0), XGraphColor);
  _yGraphColors.assign(std::max(n, 0), YGraphColor);
  _graphThickness.assign(std::max(n, 0), GraphlineThickness);
  for (ui::Line* line : {XGraphLine.Get(), YGraphLine.Get()}) {
    if (!line) continue;
    line->points.assign(std::max(n, 0), Vec2(0, curveOffset));
    // The points run from edge to edge: 5 over a width of 400 stand at -200, -100, 0, 100 and 200.
    // The lower bound of 1 avoids dividing by zero when there is a single point.
    for (int k = 0; k < n; ++k) line->points[k].x = -width / 2 + width * k / std::max(n - 1, 1);
    // Each sample has its own colour.
    line->color = Color(1);
  }
  if (MaxGraphLine) {
    // The strip has one pixel per sample and is one pixel high; at least one is kept so the
    // texture is never empty.
    _maxGraphTexture = std::make_shared<render::Texture>(Picture(std::max(n, 1), 1));
    MaxGraphLine->sprite = {.texture = _maxGraphTexture};
    ui::RectTransform& strip = ui::RectTransform::Of(MaxGraphLine->Owner());
    strip.SetSize({width, 2 * maxCurveScale});
    MaxGraphLine->Owner().SetLocalPosition({0, maxCurveOffset, 0});
  }
  _lastMaxCalculated = 0;
}

void PuppetControls::UpdateGraphMeshes() {
  if (!_currentControl || !_puppetChar) return;
  const int control = _currentControl->controllerIndex;
  const ControlTracks& tracks = _puppetChar->GetControlTracks();
  if (control >= std::ssize(tracks)) return;
  const std::vector<Vec2>& track = tracks[control].animTrack;
  const Vec2 live(_currentControl->PrimaryControlValue);
  for (ui::Line* line : {XGraphLine.Get(), YGraphLine.Get()}) {
    if (!line) continue;
    const bool isX = line == XGraphLine.Get();
    for (std::size_t k = 0; k < line->points.size(); ++k) {
      // The live value fills in past the end of the track, and replaces the whole curve when a
      // still pose is edited, where one value holds for the full loop.
      const Vec2 value = _fixPreviewCurvesToFlat || k >= track.size() ? live : track[k];
      // X is drawn upside down and y upright. ShowSelection places the two dots by the same
      // formulas, so a change here is needed there too.
      line->points[k].y =
          isX ? curveOffset - value.x * curveScale : curveOffset + value.y * curveScale;
    }
    line->colors = isX ? _xGraphColors : _yGraphColors;
    line->widths.resize(_graphThickness.size());
    std::ranges::transform(_graphThickness, line->widths.begin(),
                           [](float halfThickness) { return -2 * halfThickness; });
  }

  const int now = _loopTimer->currentTrackIndex;
  const int last = _lastMaxCalculated;
  const int samples = _loopTimer->GetLoopSampleCount();
  // Paints just what the playhead passed: from 10 to 13 it does 11, 12 and 13, and nothing if it
  // stood still.
  if (now >= last) {
    for (int k = last + 1; k <= now; ++k) SetMaxCurveEffect(k);
  } else {
    // The loop wrapped since the last frame.
    for (int k = 0; k < now; ++k) SetMaxCurveEffect(k);
    for (int k = last + 1; k < samples; ++k) SetMaxCurveEffect(k);
  }
  _lastMaxCalculated = now;
}

// A weight of 0 gives the hot look and 1 the resting one. Samples outside the graph are ignored.
void PuppetControls::MarkPreviewSample(int sample, float weight) {
  if (sample < 0 || sample >= std::ssize(_graphThickness)) return;
  _xGraphColors[sample] = Lerp(XGraphColorHot, XGraphColor, weight);
  _yGraphColors[sample] = Lerp(YGraphColorHot, YGraphColor, weight);
  _graphThickness[sample] = Lerp(GraphlineThicknessHot, GraphlineThickness, weight);
}

// Each frame covers a share of what is left, about 7 percent at 60 frames a second, so the heat
// fades fast at first and then slowly.
void PuppetControls::CoolGraphs() {
  const float along = GraphCoolRate * engine::Time::Delta();
  for (Color& color : _xGraphColors) color = Lerp(color, XGraphColor, along);
  for (Color& color : _yGraphColors) color = Lerp(color, YGraphColor, along);
  for (float& thickness : _graphThickness) thickness = Lerp(thickness, GraphlineThickness, along);
}

void PuppetControls::SetMaxCurveEffect(int sample) {
  if (!_puppetChar || !_maxGraphTexture || _loopTimer->loopLength > LongestStripLoop) return;
  if (sample < 0 || sample >= _maxGraphTexture->Pixels().width) return;
  float sum = 0;
  const ControlTracks& tracks = _puppetChar->GetControlTracks();
  for (std::size_t c = 0; c < std::min(tracks.size(), _controls.size()); ++c) {
    if (sample >= std::ssize(tracks[c].animTrack)) continue;
    const Vec2 v = tracks[c].animTrack[sample];
    // Each control adds half of its larger axis, whatever the sign: (0.6, -0.8) adds 0.4.
    sum += std::max(std::abs(0.5f * v.x), std::abs(0.5f * v.y));
  }
  _maxGraphTexture->SetPixels({sample, 0}, Picture(1, 1, ToRgba8(GetMaxColor(sum))));
}

// Also makes the strip visible, unlike RedrawMaxGraph, which changes its pixels and leaves a
// hidden strip hidden.
void PuppetControls::RecalcMaxGraphAtAllTimes() {
  if (!_puppetChar || _puppetChar->GetControlTracks().empty()) return;
  if (MaxGraphLine) MaxGraphLine->Owner().SetActive(true);
  RedrawMaxGraph();
}

void PuppetControls::RedrawMaxGraph() {
  if (!_puppetChar || _puppetChar->GetControlTracks().empty()) return;
  const int samples = static_cast<int>(_puppetChar->GetControlTracks().front().animTrack.size());
  for (int k = 0; k < samples; ++k) SetMaxCurveEffect(k);
}

Color PuppetControls::GetMaxColor(float value) {
  // No activity is a faint blue with an alpha of 0.1. At 1 the alpha comes to 1.1, which ToRgba8
  // clamps.
  return {value * 10.0f / 255, value * 128.0f / 255, 1, value + 0.1f};
}

float PuppetControls::PlayheadX() const {
  const float width = host.canvasWidth();
  // On a canvas 800 wide, a timer of 0.25 gives -200, as 0 is the middle.
  return -width / 2 + _loopTimer->timer * width;
}

void PuppetControls::ShowSelection() {
  const auto activate = [](const auto& part, bool on) {
    if (part) part->Owner().SetActive(on);
  };
  if (!_currentControl) {
    HideMainSelectionHandle();
    HidePreviewCurves();
    return;
  }
  const ControlHandle& handle = *_currentControl;
  activate(XGraphLine, handle.xControl);
  activate(YGraphLine, handle.yControl);
  activate(MaxGraphLine, true);
  activate(blueDot, handle.xControl);
  activate(orangeDot, handle.yControl);
  const Vec3 value = handle.PrimaryControlValue;
  const float x = PlayheadX();
  if (blueDot) blueDot->Owner().SetLocalPosition({x, curveOffset - value.x * curveScale, 0});
  if (orangeDot) orangeDot->Owner().SetLocalPosition({x, curveOffset + value.y * curveScale, 0});
  UpdateGraphMeshes();
  // The flat curve lasts for one drawing; Hold asks for it again in each frame of a still pose's
  // drag.
  _fixPreviewCurvesToFlat = false;
}

void PuppetControls::PlaceSelectionMarker() {
  if (!_currentControl || !selectionHandleBase) return;
  const ControlHandle& handle = *_currentControl;
  selectionHandleBase->SetActive(true);
  selectionHandleBase->SetPosition(handle.Owner().Position());
  // The arrows turn against the head's roll: at 10 degrees they stand at -55 and 35.
  const float roll = _puppetChar->RotToImage.z;
  const bool bothWays = Table().ControlHandles[handle.controllerIndex].name == "HeadController";
  if (selectionHandleXAxis) {
    selectionHandleXAxis->Owner().SetActive(handle.xControl || bothWays);
    selectionHandleXAxis->Owner().SetLocalRotation(Euler({0, 0, -ArrowDegrees - roll}));
  }
  if (selectionHandleYAxis) {
    selectionHandleYAxis->Owner().SetActive(handle.yControl || bothWays);
    selectionHandleYAxis->Owner().SetLocalRotation(Euler({0, 0, ArrowDegrees - roll}));
  }
}

void PuppetControls::HideMainSelectionHandle() {
  if (selectionHandleBase) selectionHandleBase->SetActive(false);
}

void PuppetControls::HidePreviewCurves() {
  // The casts give the lines and dots a common pointer type so one loop can hide them. The
  // activity strip is not among them and stays as it was.
  for (const auto* part :
       {static_cast<ui::Graphic*>(XGraphLine.Get()), static_cast<ui::Graphic*>(YGraphLine.Get()),
        static_cast<ui::Graphic*>(blueDot.Get()), static_cast<ui::Graphic*>(orangeDot.Get())}) {
    if (part) part->Owner().SetActive(false);
  }
}

// Face capture

void PuppetControls::InitializeMocap() {
  if (MocapControls* mocap = Mocap()) mocap->BeginMocap();
}

// Callers update the capture first and then copy the table's positions here. All handles are
// flagged, since a capture drives the whole face and not a single control.
void PuppetControls::PushTableControlValsIntoHandles() {
  const TableControls& table = Table();
  for (std::size_t i = 0; i < std::min(_controls.size(), table.ControlHandles.size()); ++i) {
    _controls[i]->PrimaryControlValue = {table.ControlHandles[i].vPos, 0};
    _controls[i]->needsUpdate = true;
  }
}

void PuppetControls::StartiPhoneXRecord() {
  MocapControls* mocap = Mocap();
  if (!_puppetChar || !mocap) return;
  host.holdTouches(true);
  // Set before SetPuppetMode, which checks it to leave the dots' visibility alone.
  isRecordingiPhoneX = true;
  Select(nullptr);
  SetPuppetMode(ControlMode::face);
  // Taken before the first captured face is written below, so it still holds the earlier
  // animation.
  _puppetChar->CloneControlTracks(controlTrackSnapshot);
  mocap->SetPerformanceReferencePosition();
  mocap->Update();
  PushTableControlValsIntoHandles();
  _timeOfLastRecord = _loopTimer->time;
  ControlTracks& tracks = _puppetChar->GetControlTracks();
  const int c = _loopTimer->currentTrackIndex;
  for (std::size_t i = 0; i < std::min(tracks.size(), _controls.size()); ++i) {
    const Vec2 value(_controls[i]->PrimaryControlValue);
    if (c < std::ssize(tracks[i].animTrack)) tracks[i].animTrack[c] = value;
    _lastRecordedValueForControl[i] = value;
  }
  // The animation before the playhead leads into the captured face.
  DoBackwardBlendAllHandles(tracks, HandleValues(), Window());
  _puppetChar->SetModified();
}

void PuppetControls::StopiPhoneXRecord() {
  MocapControls* mocap = Mocap();
  // Done before the early return, so the touches are given back even when there is no capture or
  // character.
  host.holdTouches(false);
  isRecordingiPhoneX = false;
  if (!_puppetChar || !mocap) return;
  mocap->Update();
  host.hideEdgeAlerts();
  PushTableControlValsIntoHandles();
  std::vector<HandleValue> values = HandleValues();
  DoFrameDataBlend(_puppetChar->GetControlTracks(), values, Window(), false, _loopTimer->time,
                   _loopTimer->loopLength);
  TakeValues(values);
  _puppetChar->SetModified();
}

void PuppetControls::RecordCapture() {
  MocapControls* mocap = Mocap();
  if (!mocap) return;
  mocap->Update();
  PushTableControlValsIntoHandles();
  ControlTracks& tracks = _puppetChar->GetControlTracks();
  const std::vector<HandleValue> values = HandleValues();
  // In a still pose the captured face fills every sample. A recording writes the samples passed
  // since the last one, and otherwise the face is blended around the playhead with the snapshot.
  if (_loopTimer->stillPose) {
    for (std::size_t i = 0; i < std::min(tracks.size(), values.size()); ++i)
      std::ranges::fill(tracks[i].animTrack, values[i].value);
  } else if (_loopTimer->recording) {
    if (RecordSamples(tracks, values, _lastRecordedValueForControl, _timeOfLastRecord,
                      _loopTimer->time, _loopTimer->sampleFrequencyHertz)) {
      // Moves on only when something was written. If a frame falls between two samples, the next
      // call covers the longer stretch from the same start, which is then read back from the
      // tracks.
      _timeOfLastRecord = _loopTimer->time;
      std::vector<Vec3> now(_controls.size());
      _puppetChar->GetCurrentControlTrackValues(_loopTimer->Now(), now);
      std::ranges::transform(now, _lastRecordedValueForControl.begin(),
                             [](Vec3 v) { return Vec2(v); });
    }
  } else {
    DoFrameDataBlendToSnapshot(tracks, controlTrackSnapshot, values, Window(), Marker());
  }
  _puppetChar->SetModified();
  // With no handle selected, UpdateGraphMeshes returns before it paints the strip, so the sample
  // at the playhead is painted here.
  SetMaxCurveEffect(_loopTimer->GetTrackIndexFromTime(_loopTimer->time));
}

// The curve editor

void PuppetControls::SetInitialPlotterValues(bool isX) {
  // Loads the sliders from the selected handle's entry. Begin does this on picking a handle,
  // because UpdatePlotter copies the sliders into the entry and would otherwise give it the
  // previous handle's curve.
  if (!plotterX || !_currentControl) return;
  const TableControls::NControlHandle& entry =
      Table().ControlHandles[_currentControl->controllerIndex];
  const int d = isX ? 0 : 1;
  plotterX->setSliderValues({.negEaseOut = entry.vMinusEaseOut[d],
                             .posEaseOut = entry.vPlusEaseOut[d],
                             .negScale = entry.vMinusScale[d],
                             .posScale = entry.vPlusScale[d],
                             .negMax = entry.vMin[d],
                             .posMax = entry.vMax[d]});
}

void PuppetControls::UpdatePlotter() {
  if (!plotterX) return;
  const bool shown = _currentControl && showControlCurvePlot;
  plotterX->Owner().SetActive(shown);
  if (!shown) return;
  if (plotterX->GetCurvePointCount() != PlotPoints) plotterX->SetCurvePointCount(PlotPoints);
  const int index = _currentControl->controllerIndex;
  TableControls& table = Table();
  TableControls::NControlHandle& entry = table.ControlHandles[index];
  const bool isX = plotterX->isX;
  const int d = isX ? 0 : 1;
  const CurvePlotter::Curve curve = plotterX->sliderValues();
  // The sliders are written to the table before the plot is sampled, so the curve on show is the
  // one that drags will use.
  entry.vMinusEaseOut[d] = curve.negEaseOut;
  entry.vPlusEaseOut[d] = curve.posEaseOut;
  entry.vMinusScale[d] = curve.negScale;
  entry.vPlusScale[d] = curve.posScale;
  entry.vMin[d] = curve.negMax;
  entry.vMax[d] = curve.posMax;
  _plotValues.resize(PlotPoints);
  table.PlotAnimCurve(-PlotReach, PlotReach, index, !isX, _plotValues);
  plotterX->DoPlot(_plotValues, -1, 1);
  if (plotterX->plotterControlName)
    plotterX->plotterControlName->text = entry.name + ":" + (isX ? "X" : "Y");
}

// An index outside the snapshot, for the control or the sample, gives zero rather than an error.
Vec3 PuppetControls::GetSnapshotTrackValue(int trackIndex, int controlIndex) const {
  if (controlIndex < 0 || controlIndex >= std::ssize(controlTrackSnapshot)) return Vec3(0);
  const std::vector<Vec2>& track = controlTrackSnapshot[controlIndex].animTrack;
  if (trackIndex < 0 || trackIndex >= std::ssize(track)) return Vec3(0);
  return {track[trackIndex], 0};
}

Vec3 PuppetControls::GetCurrentSnapshotTrackValue(int controlIndex) const {
  if (controlIndex < 0 || controlIndex >= std::ssize(controlTrackSnapshot)) return Vec3(0);
  // Reads at the playhead's exact place, which may lie between samples, where
  // GetSnapshotTrackValue takes a whole sample index.
  return {SampleTrack(controlTrackSnapshot[controlIndex].animTrack, _loopTimer->Now()), 0};
}
