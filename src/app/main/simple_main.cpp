/*
 * Shows one photo and animates its faces by motion capture, without login or screen controller.
 * Create stores the photo and makes the head set, Start builds the scene and looks up the head
 * controls, and Update then carries the captured pose to the characters once a frame.
 */
#include "app/main/simple_main.h"

#include "animation/playback/mocap_controls.h"
#include "head/head_hooks.h"
#include "head/head_templates.h"

SimpleMain& SimpleMain::Create(Path photo) {
  engine::Object& object = engine::Object::Create("SimpleMain");
  auto& root = object.Add<SimpleMain>();
  root.TestImage = std::move(photo);
  // Set before the head set is instantiated, so that the hook is in place should its construction
  // ask for controls.
  HeadHooks::Current().makeMocapControls = MocapControls::MakeForHeadSet;
  root.HeadSetObject = engine::Instantiate(HeadTemplates::HeadSetObject(), &object).Get<HeadSet>();
  return root;
}

void SimpleMain::Start() {
  Main::Start();
  // If another root is the current one, this one builds nothing, and Update stops at the same
  // test.
  if (GetMain() != this) return;
  _clock = engine::Object::Create("LoopClock").Add<Script_LoopProgressionBar>();
  _playback = engine::Object::Create("Playback").Add<Script_CharacterPlayback>(*_clock);
  _playback->SetHeadSet(*HeadSetObject);

  _headSceneInstance = engine::Instantiate(HeadScene::Template()).Require<HeadScene>();
  // A photo that fails is logged, and the scene stays without characters made from it; the set-up
  // below still runs.
  if (!_headSceneInstance->CreateFromImageFile(TestImage, true)) {
    Log::Error("{} is no photo that the viewer can show", TestImage.string());
  } else {
    _headSceneInstance->CreateCharactersFromAllFaces();
  }

  _mocap = HeadSetObject->GetMocapControls();
  _tc = &HeadSetObject->GetTableControls();
  _headControl = _tc->GetControlHandleIndex("HeadController");
  _headZControl = _tc->GetControlHandleIndex("HeadZController");
  // The controls may be null. Update then returns early and the heads keep their pose.
  if (_mocap) _mocap->BeginMocap();
}

void SimpleMain::Update() {
  Main::Update();
  if (GetMain() != this || !_mocap || !_headSceneInstance) return;
  _mocap->Update();
  PoseHeads();
}

void SimpleMain::PoseHeads() {
  const auto [indices, weights] = _tc->Evaluate();
  // Copied into members, because the reduction below works on the lists and their storage can be
  // reused in the next frame.
  _reduceBlendShapeIndices.assign(indices.begin(), indices.end());
  _reduceBlendShapeRegionWeights.assign(weights.begin(), weights.end());
  int count = static_cast<int>(_reduceBlendShapeIndices.size());
  Character::ReduceRegionBlendShapes(_reduceBlendShapeIndices, _reduceBlendShapeRegionWeights,
                                     count, Character::ReduceShapes());

  const auto handle = [this](int index) {
    // A control that the table lacks counts as centred and so adds no rotation.
    return index == TableControls::NoHandle ? Vec2(0) : _tc->ControlHandles[index].vPos;
  };
  const Vec2 head = handle(_headControl), turn = handle(_headZControl);
  for (int i = 0; i < _headSceneInstance->GetCharCount(); ++i) {
    Character& character = _headSceneInstance->GetChar(i);
    // The vertical axis is negated and becomes the rotation about x. With head (0.5, 0.2) and
    // turn.x 0.1 the offset is HeadRotScale times (-0.2, 0.5, 0.1), the same for all characters.
    character.RotOffset = HeadRotScale * Vec3(-head.y, head.x, turn.x);
    character.SetBlendShapesRegionsDeform(_reduceBlendShapeIndices, count,
                                          _reduceBlendShapeRegionWeights);
  }
}
