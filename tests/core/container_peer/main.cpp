// The app's side of container_test.py.
//
//   container_peer copy FROM TO FLAGS   loads a record and saves it with these flags
//   container_peer churn FROM TO FLAGS  the same, with the next number each time, until killed

#include <cstdio>

#include "core/stored_file.h"

struct Sample {
  std::string Title;
  std::int64_t Number = 0;
  std::optional<std::string> Absent;
  std::vector<Vec2> Points;
  Bytes Data;
};
BOOST_DESCRIBE_STRUCT(Sample, (), (Title, Number, Absent, Points, Data))

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  Sample sample = QV::Storage::LoadFile<Sample>(argv[2]).value();
  const auto flags = static_cast<QV::Storage::Flags>(std::stoi(argv[4]));
  do {
    QV::Storage::SaveFile(sample, argv[3], flags);
    std::printf("%lld\n", static_cast<long long>(sample.Number++));
    std::fflush(stdout);
  } while (argv[1] == std::string_view("churn"));
}
