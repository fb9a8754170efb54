/*
 * Fills a text with the statistic it stands for, and colours it by whether a tap has something to
 * open.
 */
#include "gallery/stat_field.h"

#include "app/kit/theme.h"
#include "gallery/gallery_stats.h"

void Script_SetValue::Initialize(GalleryStats& stats) {
  _stats = engine::Ref(&stats);
  _text = Owner().Get<ui::Text>();
}

void Script_SetValue::UpdateVal() {
  // Before Initialize, or on an object without a text, nothing happens.
  if (!_stats || !_text) return;
  _text->text = _stats->GetStatString(stat, *this);
}

std::string Script_SetValue::GetText() const { return _text ? _text->text : std::string(); }

void Script_SetValue::SetCount(std::int64_t count) {
  if (noun) noun->SetState(count != 1);
}

void Script_SetValue::HasData(bool hasData) {
  _hasData = hasData;
  ui::Text* text = Owner().Get<ui::Text>();
  if (_activeColor && text) text->color = hasData ? *_activeColor : Theme::FaintInk;
}

void Script_SetValue::MakeClickable() {
  // Only the first call stores the colour: by a second one the text may already wear the faint
  // ink.
  if (ui::Text* text = Owner().Get<ui::Text>(); text && !_activeColor) _activeColor = text->color;
  HasData(_hasData);
}
