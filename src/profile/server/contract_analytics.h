// The contract lists of the contract analytics events (conditions completed in a battle, a contract
// delivered, contracts reset). Stateless; main thread only.
#pragma once

#include <cstdint>
#include <optional>

#include "framework/config/guid.h"
#include "profile/store/quests_store.h"
#include "telemetry/analytics/pulsegrid_records_progression.h"

namespace Korvane::Profile::Controllers {

enum class EContractEvent : std::uint8_t { Battle, Delivered, Reset };

// One entry per slot whose condition is not None, in slot order. Battle: an entry is current when it is
// done now and was not in `before`; Delivered: the slot `deliveredSlot` is current; Reset: none is.
Integrations::PulsegridDataModel::List<Integrations::PulsegridDataModel::Contract::Contract> ContractList(
    const Store::QuestsStore::ContractsPackData& pack, Lumora::Guid eventKey, EContractEvent event,
    const Store::QuestsStore::ContractsPackData* before = nullptr, std::int32_t deliveredSlot = -1);

}  // namespace Korvane::Profile::Controllers
