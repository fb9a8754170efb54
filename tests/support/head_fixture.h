#pragma once

#include "head/character.h"
#include "head/head_templates.h"
#include "head/table_controls.h"
#include "platform/base/crypto.h"
#include "platform/base/files.h"
#include "platform/base/text.h"
#include "tests/support/core_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/pictures.h"

namespace test {

/// The core services and the package's head set, ready for characters. Whoever uses it links
/// `head`.
class HeadFixture : public CoreFixture {
 protected:
  HeadFixture() { Character::GlobalInit(headset); }

  static Character& NewCharacter() {
    return engine::Instantiate(HeadTemplates::CharacterObject()).Require<Character>();
  }

  /// With one of the portraits as its photo, and no landmarks yet.
  static Character& CharacterOnPortrait(int index = 0) {
    const auto bytes = std::make_shared<const Bytes>(ReadFile(Portraits()[index]).value());
    Character& character = NewCharacter();
    character.SetImage(ToHex(Md5(*bytes)), bytes);
    return character;
  }

  static Character& FittedCharacter(int portrait = 0) {
    Character& character = CharacterOnPortrait(portrait);
    character.Apply();
    return character;
  }

  LogCapture log;
  HeadSet& headset = engine::Instantiate(HeadTemplates::HeadSetObject()).Require<HeadSet>();
};

}  // namespace test
