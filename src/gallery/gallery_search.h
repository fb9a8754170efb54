// The search of the home screen: what is typed into its field is a feed's name, a user's id, a
// scene's address, a word for the tags, names and pictures, or one of support's commands.
#pragma once

#include <memory>
#include <string>

#include "app/controller/gallery_status.h"
#include "app/controller/screen_facet.h"
#include "app/kit/shelf.h"
#include "platform/ui/input_field.h"

class QuerySceneHelper;

/// The field lies over the top bar while the user types, and the galleries are dimmed meanwhile.
/// A search runs when the editing ends. A command that signs in to another account goes neither
/// into the back list nor into the log: it holds support's secret.
class GallerySearch : public virtual ScreenFacet {
 public:
  /// Reads the field. `addToBackList` pushes the gallery that shows first.
  void DoSearch(bool addToBackList = true);
  /// The same for a text that is not in the field, such as a search on the back list.
  void SearchFor(const std::string& text, bool addToBackList);
  /// Shows the scenes tagged with the term, the user of that name and pictures found for it.
  void GetImageSearchQuery(const std::string& search);
  /// Shows the rows in hand again, without a request.
  void SetSearchGallery(GalleryStates state);
  /// After a change of language: empties the field and reloads a named feed.
  void ClearSearchField();
  /// Shows the scene that a found picture has just become, as `ownerId`'s, playing.
  void SetupUIFromSearch(const std::string& ownerId);

  void OpenSearch();
  void CloseSearch();

  /// The field that the user types a search into.
  ui::InputField& SearchField() const { return *inputField; }
  /// The field shows `text` as the search that the gallery shows.
  void ShowSearchText(const std::string& text) {
    inputField->SetText(text);
    searchPlaceholderText->text = text;
  }
  const std::string& GetSearchPlaceholder() const { return searchPlaceholderText->text; }

 protected:
  void Build();

 private:
  void BuildBar();
  void WatchTheField();
  /// Ends a search that changes nothing: the placeholder and the galleries come back.
  void Restore();
  bool RunSupportCommand(const std::string& lowered);
  void SwitchAccount(const std::string& command);

  std::shared_ptr<QuerySceneHelper> _querySceneHelper;
  bool _searchButtonShown = false;
  bool _searchHasFocus = false;

  engine::Ref<ui::InputField> inputField;
  engine::Ref<ui::Text> searchPlaceholderText;
  engine::Ref<Script_Shelf> searchButton, searchBar;
  std::string currentSearchText;  ///< The placeholder as the editing began.
};
