// A class with hundreds of operations is the sum of facets: base classes that each own the fields
// and the operations of one feature.
//
//   class Undo : public virtual Faceted { ... Facet<Toolbar>().Refresh(); ... };
//   class Editor final : public Undo, public Toolbar {};
//
// A facet includes only the facets that it talks to, never the sum.
#pragma once

#include <concepts>

class Faceted {
 public:
  virtual ~Faceted() = default;

  /// Another facet of this same object. Not for a facet's own constructor or destructor, where the
  /// others do not exist. Throws std::bad_cast when the object has no such facet.
  template <std::derived_from<Faceted> T>
  T& Facet() {
    return dynamic_cast<T&>(*this);
  }
  template <std::derived_from<Faceted> T>
  const T& Facet() const {
    return dynamic_cast<const T&>(*this);
  }
};
