#pragma once

#include "platform/engine/component.h"

/// A button of the login screen. It tells the login manager its object's name.
class Script_LoginButtonBase : public engine::Component {
 public:
  void OnClickDown();
  void OnClickUp();

 protected:
  void Start() override;

 private:
  void ShowPressed(bool pressed);
};
