// Helper process for the two-process tests: one command per line on standard
// input, one answer per line on standard output.
//
//   open NAME SIZE      open a segment              -> "created 0|1" or "null"
//   write OFFSET BYTE   write a data byte           -> "ok"
//   read OFFSET         read a data byte            -> the byte
//   cycle NAME SIZE N   open and close N times      -> how many opens failed
//   plug NAME           make a plug-in with a link  -> "slot N" (-1 until it joins)
//   slot                its link's member entry     -> "slot N"
//   edit I V            edit a parameter            -> "ok"
//   raw I V             store a value, unhandled    -> "ok"
//   publish | poll      the link's operations       -> "ok"
//   get I               a parameter's value         -> the value
//   quit                leave and exit              -> "bye"
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include "groups/SharedSegment.h"
#include "tests/groups/GroupTestPlug.h"

namespace {

struct HelperState {
  SharedSegmentPtr segment;
  std::unique_ptr<GroupTestPlug> plug;
};

unsigned char* DataBytes(const HelperState& state) {
  return static_cast<unsigned char*>(SharedSegment::Data(state.segment.get()));
}

std::string Run(HelperState& state, const std::string& command, std::istringstream& args) {
  if (command == "open") {
    std::string name;
    unsigned long long size = 0;
    args >> name >> size;
    state.segment.reset(SharedSegment::Open(name.c_str(), size));
    if (!state.segment) return "null";
    return SharedSegment::WasCreated(state.segment.get()) ? "created 1" : "created 0";
  }
  if (command == "write") {
    std::size_t offset = 0;
    int byte = 0;
    args >> offset >> byte;
    DataBytes(state)[offset] = static_cast<unsigned char>(byte);
    return "ok";
  }
  if (command == "read") {
    std::size_t offset = 0;
    args >> offset;
    return std::to_string(DataBytes(state)[offset]);
  }
  if (command == "cycle") {
    std::string name;
    unsigned long long size = 0;
    int rounds = 0;
    args >> name >> size >> rounds;
    int failed = 0;
    for (int round = 0; round < rounds; ++round) {
      SharedSegmentPtr segment(SharedSegment::Open(name.c_str(), size));
      failed += segment == nullptr;
    }
    return std::to_string(failed);
  }
  if (command == "plug") {
    std::string name;
    args >> name;
    state.plug = std::make_unique<GroupTestPlug>(name.c_str());
    return "slot " + std::to_string(state.plug->Link().Slot());
  }
  if (command == "slot") return "slot " + std::to_string(state.plug->Link().Slot());
  if (command == "edit" || command == "raw") {
    int index = 0;
    std::string text;
    args >> index >> text;
    const double value = std::strtod(text.c_str(), nullptr);
    if (command == "edit") {
      state.plug->Edit(index, value);
    } else {
      std::lock_guard guard(state.plug->PlugLock());
      state.plug->Param(index)->SetValue(value);
    }
    return "ok";
  }
  if (command == "publish") {
    state.plug->Link().Publish();
    return "ok";
  }
  if (command == "poll") {
    state.plug->Link().Poll();
    return "ok";
  }
  if (command == "get") {
    int index = 0;
    args >> index;
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", state.plug->Value(index));
    return text;
  }
  return "unknown " + command;
}

}  // namespace

int main() {
  HelperState state;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream args(line);
    std::string command;
    args >> command;
    if (command == "quit") break;
    std::cout << Run(state, command, args) << std::endl;
  }
  state.plug.reset();
  state.segment.reset();
  std::cout << "bye" << std::endl;
  return 0;
}
