#ifndef YB_APP_CSV_GENERALSTATS_H
#define YB_APP_CSV_GENERALSTATS_H

#include "app/common/csvstream.h"

#include <cstdint>
#include <string>
#include <vector>

// The statistics CSV file: one header line written at construction, one row
// per saveRow. Header and row come from one walk over the column blocks, so
// they cannot drift apart; a row whose drugs, extents or TGF-beta receptor
// mode differ from the header's is refused rather than written misaligned.
//
// A header or row that cannot be written (a full disk) throws
// std::runtime_error naming the file and the system's reason, and the file
// is cut back to its last whole line (empty without a whole header).
class GeneralStats : public oCSVStream
{
public:
  GeneralStats(std::ostream* stream, const YbSimulation& sim, const std::string& label, const std::string& fileName,
               int csvInterval);

  void outputHeader(const YbSimulation& sim) override;
  void saveRow(const YbSimulation& sim) override;

private:
  // What decides the header's variable columns.
  struct Layout
  {
    bool tgfbOde = false;
    std::vector<std::string> drugs;
    std::vector<std::string> extents;
    bool operator==(const Layout& o) const { return tgfbOde == o.tgfbOde && drugs == o.drugs && extents == o.extents; }
  };
  static Layout layoutOf(const YbSimulation& sim);
  static bool sameLayout(const Layout& layout, const YbSimulation& sim);
  // Cuts the file back to _wholeLength and throws the error of the last write (errno).
  [[noreturn]] void writeFailed() const;

  Layout _layout;
  // The file's length up to the end of its last whole line.
  std::uintmax_t _wholeLength = 0;
};

#endif
