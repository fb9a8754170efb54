// The container and its JSON: any bytes give records or a clean failure, and a record that was
// read is read the same once it has been written.

#include "core/stored_file.h"

#include <cstdlib>
#include <map>

namespace {

BOOST_DEFINE_ENUM_CLASS(Kind, Still, Moving)

struct Node {
  std::string s;
  int i = 0;
  float f = 0;
  Kind k = Kind::Still;
  Vec3 v;
  Bytes b;
  std::optional<bool> o;
  std::map<int, std::uint64_t> m;
  std::vector<Node> n;

  bool operator==(const Node&) const = default;
};
BOOST_DESCRIBE_STRUCT(Node, (), (s, i, f, k, v, b, o, m, n))

std::optional<Node> TryLoad(QV::Storage::InputStream& stream) {
  try {
    return QV::Storage::LoadStream<Node>(stream);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace QV::Storage;
  InputStream stream(ByteSpan(data, size));
  while (const std::optional<Node> node = TryLoad(stream)) {
    if (LoadFromBytes<Node>(SaveToBytes(*node, Flags::Encrypted)) != node) std::abort();
  }
  return 0;
}
