// Cost of saving and loading a populated 100 x 100 model: the gzip file as
// the run writes its snapshots and --load-state reads them, and the XML
// archive alone (writing into a counter, reading from a string). The state comes from YB_BENCH_STATE (a
// ".state.gz" of a 100 x 100 run, e.g. a day-50 snapshot of the shipped
// parameter file); the model is built as script mode builds it.

#include "app/common/gzipfile.h"
#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "model/params/lungparams.h"
#include "model/params/xmlhandler.h"
#include "model/params/zereparam.h"

#include <benchmark/benchmark.h>

#include <boost/property_tree/ptree.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

namespace
{
const Pos2D DIM(100, 100);

std::string stateFile()
{
  const char* file = std::getenv("YB_BENCH_STATE");
  return file ? file : "";
}

std::unique_ptr<YbSimulation> newModel()
{
  static bool paramsLoaded = false;
  if (!paramsLoaded)
  {
    std::ifstream in(std::string(YB_SOURCE_DIR) + "/simulation/params.xml");
    boost::property_tree::ptree tree;
    XMLHandler handler("YB");
    if (!loadParamFile(in, tree, *ZereParam::getInstance(DIM), handler))
      throw std::runtime_error("state_bench: the shipped parameter file does not load");
    paramsLoaded = true;
  }
  return std::unique_ptr<YbSimulation>(
      new YbSimulation(DIM, YbGrid::defineMaxAgentsPerCell(false), ModelSwitches{}, 10, 10, 10));
}

// The model of the state file, loaded once.
YbSimulation& loadedModel()
{
  static std::unique_ptr<YbSimulation> sim;
  if (!sim)
  {
    sim = newModel();
    std::unique_ptr<std::istream> in = openMaybeGzipped(stateFile());
    if (!in)
      throw std::runtime_error("state_bench: cannot open '" + stateFile() + "' (set YB_BENCH_STATE)");
    sim->load(*in);
  }
  return *sim;
}

std::string savedText()
{
  std::ostringstream os;
  loadedModel().save(os);
  return os.str();
}

bool skipWithoutState(benchmark::State& state)
{
  if (!stateFile().empty())
    return false;
  state.SkipWithError("set YB_BENCH_STATE to a 100 x 100 .state.gz file");
  return true;
}

void BM_SaveGzipFile(benchmark::State& state)
{
  if (skipWithoutState(state))
    return;
  const YbSimulation& sim = loadedModel();
  const std::string file = "state_bench.state.gz";
  for (auto _ : state)
    if (!writeGzipFileAtomically(file, [&sim](std::ostream& os) { sim.save(os); }))
      state.SkipWithError("cannot write state_bench.state.gz");
  std::ifstream written(file, std::ios::binary | std::ios::ate);
  state.counters["gzip_MB"] = static_cast<double>(written.tellg()) / 1e6;
  std::remove(file.c_str());
}

void BM_LoadGzipFile(benchmark::State& state)
{
  if (skipWithoutState(state))
    return;
  std::unique_ptr<YbSimulation> sim = newModel();
  for (auto _ : state)
  {
    std::unique_ptr<std::istream> in = openMaybeGzipped(stateFile());
    sim->load(*in);
  }
}

// Counts what it is given and keeps nothing: the archive's own cost.
class CountingBuffer : public std::streambuf
{
public:
  std::size_t count() const { return _count + static_cast<std::size_t>(pptr() - pbase()); }

protected:
  int_type overflow(int_type ch) override
  {
    _count += static_cast<std::size_t>(pptr() - pbase());
    setp(_buffer, _buffer + sizeof(_buffer));
    if (!traits_type::eq_int_type(ch, traits_type::eof()))
      sputc(traits_type::to_char_type(ch));
    return traits_type::not_eof(ch);
  }

private:
  char _buffer[1 << 16];
  std::size_t _count = 0;
};

// Reads a text in place (a string stream would copy it first).
class TextBuffer : public std::streambuf
{
public:
  explicit TextBuffer(const std::string& text)
  {
    char* first = const_cast<char*>(text.data());
    setg(first, first, first + text.size());
  }
};

void BM_SaveXml(benchmark::State& state)
{
  if (skipWithoutState(state))
    return;
  const YbSimulation& sim = loadedModel();
  std::size_t size = 0;
  for (auto _ : state)
  {
    CountingBuffer buffer;
    std::ostream os(&buffer);
    sim.save(os);
    size = buffer.count();
  }
  state.counters["xml_MB"] = static_cast<double>(size) / 1e6;
}

void BM_LoadXml(benchmark::State& state)
{
  if (skipWithoutState(state))
    return;
  const std::string text = savedText();
  std::unique_ptr<YbSimulation> sim = newModel();
  for (auto _ : state)
  {
    TextBuffer buffer(text);
    std::istream is(&buffer);
    sim->load(is);
  }
}
}  // namespace

BENCHMARK(BM_SaveGzipFile)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadGzipFile)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveXml)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadXml)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
