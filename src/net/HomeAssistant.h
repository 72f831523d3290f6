#pragma once

#include "net/Payloads.h"

#include <QString>

#include <vector>

namespace tarvelo {

// The station as Home Assistant discovers it from the broker: one device with a sensor each for the
// mass concentration, TWA, STEL and CPM, and a binary sensor for each alarm, all read from the
// station's retained sample, available while its status is measuring or idle, and expired when no
// sample has come for three sampling intervals and half a minute. With enabled false the same
// topics get empty retained payloads, which remove the entities.
std::vector<Publication> HomeAssistantDiscovery(const QString& prefix, const QString& station, bool enabled,
                                                int intervalSeconds);

// The part of the discovery topics and ids that names the station: its name where it has only
// letters, digits, "_" and "-" and the prefix is the default, otherwise with a hash of both, so two
// stations never share it.
QString DiscoveryNode(const QString& prefix, const QString& station);

}  // namespace tarvelo
