#pragma once
// The configuration value both ways: as the device's 41 parameters (each as a
// write sends it and a read receives it) and as the ".ncf" file's fields (the
// file layer builds and parses the file around them). Every codec walks the
// field table (ConfigFields.h); the frames and files stay byte for byte as the
// window has always sent and written them.
#include <string>
#include <vector>

#include "config/ConfigCatalogue.h"
#include "config/ConfigFields.h"
#include "config/Configuration.h"
#include "platform/Bytes.h"

namespace kx5 {

// The value a write sends for the parameter.
Bytes EncodeParameter(const Configuration& config, const ConfigParameter& entry);
// Puts a read reply into the parameter's fields as the window takes it in: a
// text up to its first zero byte, a record's bits that a read takes in. A record
// shorter than its length changes nothing and gives false.
bool DecodeParameter(Configuration& config, const ConfigParameter& entry, const Bytes& data);

// The 41 values in catalogue order.
using ParameterImage = std::vector<Bytes>;
ParameterImage EncodeParameters(const Configuration& config);
// The configuration the 41 replies of a read carry, over `start` (a record that
// came back short leaves its fields as they are there).
Configuration DecodeParameters(const ParameterImage& replies, Configuration start = {});

// What a ".ncf" file holds: the login password beside the configuration.
struct ConfigFileContent {
  Bytes password;
  Configuration configuration;
  friend bool operator==(const ConfigFileContent&, const ConfigFileContent&) = default;
};
// The file's fields after its tag, in file order (the password first).
std::vector<Bytes> EncodeFileFields(const ConfigFileContent& content);
// The content of parsed fields (as ParseConfigFile gives them: every field
// there, the matrix at least 16 bytes).
ConfigFileContent DecodeFileFields(const std::vector<Bytes>& fields);

// A text as a read shows it: up to its first zero byte.
Bytes ShownText(const Bytes& text);

}  // namespace kx5
