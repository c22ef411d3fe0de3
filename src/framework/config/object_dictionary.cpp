// Named-child dictionary of config object values. Main thread only.
#include "framework/config/object_dictionary.h"

#include "framework/config/config_errors.h"
#include "framework/config/config_pool.h"

namespace Lumora::Config::Collections {

namespace {

// Fixed placeholder message of the dictionary's own argument, state and view errors.
constexpr const char* ResourceMessage = "SR.GetString(GetResourceName(resource))";

// Works in 64 bits so that d * d cannot overflow for a 32-bit candidate. For 2147483647 the last
// divisor tried is 46341, whose square 2147488281 no longer fits 32 bits.
constexpr bool IsPrimeConst(std::int64_t n) {
  if (n < 2) return false;
  if (n % 2 == 0) return n == 2;
  for (std::int64_t d = 3; d * d <= n; d += 2)
    if (n % d == 0) return false;
  return true;
}

// Only the first 24 sizes are written out. The rest are derived at compile time, so a lookup at
// run time costs no prime search until a size passes the end of the list.
constexpr std::array<std::int32_t, HashHelpers::PrimeCount> MakePrimes() {
  std::array<std::int32_t, HashHelpers::PrimeCount> p{3,   7,   11,  17,  23,  29,  37,  47,
                                                      59,  71,  89,  107, 131, 163, 197, 239,
                                                      293, 353, 431, 521, 631, 761, 919, 1103};
  for (int i = 24; i < HashHelpers::PrimeCount; ++i) {
    // Adding 4 before dividing by 5 rounds up in integers. After 1103 this gives 6622 / 5 = 1324,
    // and the loop below moves on to the prime 1327.
    std::int64_t candidate = (static_cast<std::int64_t>(p[i - 1]) * 6 + 4) / 5;  // ceil(1.2 * previous)
    while (!IsPrimeConst(candidate)) ++candidate;
    p[i] = static_cast<std::int32_t>(candidate);
  }
  return p;
}

constexpr std::array<std::int32_t, HashHelpers::PrimeCount> Primes = MakePrimes();
// Stops the build if an edit to the seed list or the growth rule shifts the sequence.
static_assert(Primes[23] == 1103 && Primes[HashHelpers::PrimeCount - 1] == 7199369);

}  // namespace

// [SECTION] HashHelpers

const std::array<std::int32_t, HashHelpers::PrimeCount>& HashHelpers::primes() {
  return Primes;
}

bool HashHelpers::IsPrime(std::int32_t candidate) {
  return IsPrimeConst(candidate);
}

// Takes the first listed prime that is large enough, which is the smallest one because the list
// ascends: 34 gives 37, and 17 gives 17 itself.
std::int32_t HashHelpers::GetPrime(std::int32_t min) {
  if (min < 0) throw Lumora::ArgumentException("Arg_HTCapacityOverflow");
  for (std::int32_t prime : Primes)
    if (prime >= min) return prime;
  // Setting the low bit starts the search on an odd number, and the 64-bit counter can step past
  // INT32_MAX without overflow.
  for (std::int64_t i = min | 1; i < INT32_MAX; i += 2)
    if (IsPrimeConst(i) && (i - 1) % 101 != 0) return static_cast<std::int32_t>(i);
  // Reached only when no candidate below INT32_MAX qualifies. The result is then min itself, prime
  // or not.
  return min;
}

// Growth doubles the size and rounds up to a prime, so 17 becomes 34 and then 37. Doubling in 64
// bits lets the cap be compared before the value is narrowed: 1200000000 doubles to 2400000000 and
// yields MaxPrimeArrayLength.
std::int32_t HashHelpers::ExpandPrime(std::int32_t oldSize) {
  const std::int64_t newSize = 2 * static_cast<std::int64_t>(oldSize);
  if (newSize > MaxPrimeArrayLength && MaxPrimeArrayLength > oldSize) return MaxPrimeArrayLength;
  return GetPrime(static_cast<std::int32_t>(newSize));
}

// [SECTION] ObjectDictionary

ObjectDictionary::ObjectDictionary(std::int32_t capacity) {
  if (capacity < 0) throw Lumora::ArgumentOutOfRangeException("capacity");
  // A capacity of 0 allocates nothing. Both arrays stay empty until the first Put, which is why
  // the lookups test for empty buckets.
  if (capacity > 0) Initialize(capacity);
}

// FNV-1a: keys are short field names, hashed on every set and get; walks follow entry order, so the
// hash never shows in any output.
std::int32_t ObjectDictionary::HashOf(std::string_view key) {
  std::uint32_t hash = 2166136261u;
  // The cast keeps bytes of 0x80 and above from being sign-extended, so the hash does not depend
  // on whether char is signed.
  for (const char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  // Clearing the top bit keeps the hash non-negative. That makes hash % TableSize() a valid index
  // and leaves -1 free to mark a freed slot.
  return static_cast<std::int32_t>(hash & 0x7FFFFFFF);
}

// Buckets and entries get the same prime length, and -1 in a bucket means an empty chain. A
// capacity of 16 gives 17 of each.
void ObjectDictionary::Initialize(std::int32_t capacity) {
  const std::int32_t size = HashHelpers::GetPrime(capacity);
  buckets.assign(static_cast<std::size_t>(size), -1);
  entries.resize(static_cast<std::size_t>(size));
  freeList = -1;
}

void ObjectDictionary::Resize(std::int32_t newSize) {
  // Entries keep their slots, so walks keep their order; chains are rebuilt slot by slot.
  entries.resize(static_cast<std::size_t>(newSize));
  // The bucket of a hash depends on the table size, so none of the old chain heads can be kept.
  buckets.assign(static_cast<std::size_t>(newSize), -1);
  for (std::int32_t i = 0; i < count; ++i) {
    Entry& e = entries[static_cast<std::size_t>(i)];
    // In a freed slot, next belongs to the free list, so relinking it here would corrupt that
    // list.
    if (e.hashCode >= 0) {
      const std::int32_t bucket = e.hashCode % newSize;
      e.next = buckets[static_cast<std::size_t>(bucket)];
      buckets[static_cast<std::size_t>(bucket)] = i;
    }
  }
}

std::int32_t ObjectDictionary::FindEntry(std::string_view key) const {
  // An unused table has size 0, and the modulo below would divide by zero.
  if (buckets.empty()) return -1;
  const std::int32_t hash = HashOf(key);
  for (std::int32_t i = buckets[static_cast<std::size_t>(hash % TableSize())]; i >= 0;
       i = entries[static_cast<std::size_t>(i)].next) {
    const Entry& e = entries[static_cast<std::size_t>(i)];
    // Comparing the stored hash first skips most string comparisons. The key must still be
    // compared, because different keys can share a hash.
    if (e.hashCode == hash && e.key == key) return i;
  }
  return -1;
}

// The return value tells whether the key exists. A key stored with a null item gives true and
// nullptr, so testing the item alone is not enough.
bool ObjectDictionary::TryGetValue(std::string_view key, ConfigItem*& item) const {
  const std::int32_t i = FindEntry(key);
  if (i < 0) {
    item = nullptr;
    return false;
  }
  item = entries[static_cast<std::size_t>(i)].value;
  return true;
}

bool ObjectDictionary::ContainsValue(const ConfigItem* item) const {
  for (std::int32_t i = 0; i < count; ++i) {
    const Entry& e = entries[static_cast<std::size_t>(i)];
    // Freed slots hold a null value, so without the hashCode test a search for nullptr would match
    // them.
    if (e.hashCode >= 0 && e.value == item) return true;
  }
  return false;
}

ConfigItem* ObjectDictionary::Get(std::string_view key) const {
  const std::int32_t i = FindEntry(key);
  if (i < 0) throw Lumora::KeyNotFoundException();
  return entries[static_cast<std::size_t>(i)].value;
}

void ObjectDictionary::Insert(std::string_view key, ConfigItem* item, bool add) {
  Put(key, item, add);
}

// A nullptr result can also mean that the key was present with a null item.
ConfigItem* ObjectDictionary::Exchange(std::string_view key, ConfigItem* item) {
  return Put(key, item, false);
}

// Set, Add and Exchange all end up here. The chain is searched first, then a new key takes a freed
// slot if there is one, and otherwise the next unused slot, growing the table when it is full.
ConfigItem* ObjectDictionary::Put(std::string_view key, ConfigItem* item, bool add) {
  // GetPrime(0) is 3, so a dictionary created without a capacity starts with three slots.
  if (buckets.empty()) Initialize(0);
  const std::int32_t hash = HashOf(key);
  std::int32_t bucket = hash % TableSize();
  for (std::int32_t i = buckets[static_cast<std::size_t>(bucket)]; i >= 0;
       i = entries[static_cast<std::size_t>(i)].next) {
    Entry& e = entries[static_cast<std::size_t>(i)];
    if (e.hashCode == hash && e.key == key) {
      // Thrown before anything is changed, so a rejected duplicate leaves the item and the version
      // as they were.
      if (add) throw Lumora::ArgumentException(ResourceMessage);
      ConfigItem* previous = e.value;
      e.value = item;
      ++version;
      return previous;
    }
  }
  std::int32_t slot;
  if (freeCount > 0) {
    // The slot freed last is reused first. The new key takes over that slot's place in the walk
    // order rather than going to the end.
    slot = freeList;
    freeList = entries[static_cast<std::size_t>(slot)].next;
    --freeCount;
  } else {
    // count is the number of slots handed out so far, freed ones included. With the free list
    // empty, reaching TableSize() means every slot is in use.
    if (count == TableSize()) {
      Resize(HashHelpers::ExpandPrime(count));
      // The size has changed, so the bucket must be computed again: hash 20 falls in bucket 3 of
      // 17 but in bucket 20 of 37.
      bucket = hash % TableSize();
    }
    slot = count;
    ++count;
  }
  // This reference must be taken after Resize, which may move the entries to new storage.
  Entry& e = entries[static_cast<std::size_t>(slot)];
  e.hashCode = hash;
  // The old chain head has to be saved here before the bucket is pointed at the new slot, or the
  // rest of the chain would be lost.
  e.next = buckets[static_cast<std::size_t>(bucket)];
  e.key.assign(key.data(), key.size());  // keeps the slot's old capacity: no allocation on reuse
  e.value = item;
  buckets[static_cast<std::size_t>(bucket)] = slot;
  ++version;
  return nullptr;
}

bool ObjectDictionary::Remove(std::string_view key) {
  if (buckets.empty()) return false;
  const std::int32_t hash = HashOf(key);
  const std::int32_t bucket = hash % TableSize();
  // Trails one entry behind i so that the match can be unlinked from its predecessor; -1 means the
  // match is the chain head.
  std::int32_t last = -1;
  for (std::int32_t i = buckets[static_cast<std::size_t>(bucket)]; i >= 0;
       last = i, i = entries[static_cast<std::size_t>(i)].next) {
    Entry& e = entries[static_cast<std::size_t>(i)];
    if (e.hashCode == hash && e.key == key) {
      if (last < 0)
        buckets[static_cast<std::size_t>(bucket)] = e.next;
      else
        entries[static_cast<std::size_t>(last)].next = e.next;
      e.hashCode = -1;
      // The slot leaves its chain before next is reused as the free-list link. count stays
      // unchanged, and Count() subtracts freeCount instead.
      e.next = freeList;
      e.key.clear();
      e.value = nullptr;
      freeList = i;
      ++freeCount;
      ++version;
      return true;
    }
  }
  return false;
}

void ObjectDictionary::Clear() {
  // Tests slots handed out, not live keys. A dictionary emptied through Remove is still reset,
  // while an untouched one keeps its version.
  if (count <= 0) return;
  std::fill(buckets.begin(), buckets.end(), -1);
  for (std::int32_t i = 0; i < count; ++i) {
    Entry& e = entries[static_cast<std::size_t>(i)];
    e.hashCode = -1;
    e.next = -1;
    e.key.clear();
    e.value = nullptr;
  }
  // Starting again at slot 0 makes later keys walk in the order they are added. Both arrays keep
  // their size.
  count = 0;
  freeList = -1;
  freeCount = 0;
  ++version;
}

// [SECTION] Walkers

ObjectDictionary::Enumerator::Enumerator(const ObjectDictionary* dictionary)
    : _dictionary(dictionary), _version(dictionary->version) {}

bool ObjectDictionary::Enumerator::MoveNext() {
  // Checked before any entry is read, since a change may have moved the entries or reused a slot.
  if (_version != _dictionary->version) throw Lumora::InvalidOperationException(ResourceMessage);
  while (_index < _dictionary->count) {
    const Entry& e = _dictionary->entries[static_cast<std::size_t>(_index++)];
    if (e.hashCode >= 0) {
      // Key is a view into the entry's own string, so it must be copied if it has to outlive a
      // change to the dictionary.
      _current = Pair{e.key, e.value};
      return true;
    }
  }
  // Past the end, so further calls skip the loop and return false again.
  _index = _dictionary->count + 1;
  _current = Pair{};
  return false;
}

void ObjectDictionary::Enumerator::Reset() {
  if (_version != _dictionary->version) throw Lumora::InvalidOperationException(ResourceMessage);
  _index = 0;
  _current = Pair{};
}

ObjectDictionary::KeyCollection::Enumerator::Enumerator(const ObjectDictionary* dictionary)
    : _dictionary(dictionary), _version(dictionary->version) {}

bool ObjectDictionary::KeyCollection::Enumerator::MoveNext() {
  if (_version != _dictionary->version) throw Lumora::InvalidOperationException(ResourceMessage);
  while (_index < _dictionary->count) {
    const Entry& e = _dictionary->entries[static_cast<std::size_t>(_index++)];
    if (e.hashCode >= 0) {
      _currenString = e.key;
      return true;
    }
  }
  _index = _dictionary->count + 1;
  _currenString = {};
  return false;
}

std::int32_t ObjectDictionary::KeyCollection::Count() const {
  return _dictionary->Count();
}
bool ObjectDictionary::KeyCollection::Contains(std::string_view key) const {
  return _dictionary->ContainsKey(key);
}
void ObjectDictionary::KeyCollection::Add(std::string_view) const {
  throw Lumora::NotSupportedException(ResourceMessage);
}
bool ObjectDictionary::KeyCollection::Remove(std::string_view) const {
  throw Lumora::NotSupportedException(ResourceMessage);
}
void ObjectDictionary::KeyCollection::Clear() const {
  throw Lumora::NotSupportedException(ResourceMessage);
}

// The walker's constructor is private and this struct is its friend, which lets the pool's
// creation callback build one.
struct ValueEnumeratorFactory {
  static std::unique_ptr<ObjectDictionary::ValueCollection::Enumerator> Make() {
    return std::unique_ptr<ObjectDictionary::ValueCollection::Enumerator>(
        new ObjectDictionary::ValueCollection::Enumerator());
  }
};

namespace {
Internal::ObjectPool<ObjectDictionary::ValueCollection::Enumerator>& EnumPool() {
  return Internal::PoolOf<ObjectDictionary::ValueCollection::Enumerator>();
}
}  // namespace

std::size_t ObjectDictionary::ValueCollection::Enumerator::PoolCount() {
  return EnumPool().FreeCount();
}

// A pooled walker still carries the dictionary, version and position of its last walk, so every
// field is set again.
void ObjectDictionary::ValueCollection::Enumerator::Restart(const ObjectDictionary* dictionary) {
  _dictionary = dictionary;
  _version = dictionary->version;
  _index = 0;
  _currenConfigItem = nullptr;
}

bool ObjectDictionary::ValueCollection::Enumerator::MoveNext() {
  if (_version != _dictionary->version) throw Lumora::InvalidOperationException(ResourceMessage);
  while (_index < _dictionary->count) {
    const Entry& e = _dictionary->entries[static_cast<std::size_t>(_index++)];
    if (e.hashCode >= 0) {
      _currenConfigItem = e.value;
      return true;
    }
  }
  _index = _dictionary->count + 1;
  _currenConfigItem = nullptr;
  // Must stay the last use of this object: from here on GetEnumerator may hand the same walker to
  // another caller.
  EnumPool().Put(this);
  return false;
}

void ObjectDictionary::ValueCollection::Enumerator::Reset() {
  if (_version != _dictionary->version) throw Lumora::InvalidOperationException(ResourceMessage);
  _index = 0;
  _currenConfigItem = nullptr;
}

std::int32_t ObjectDictionary::ValueCollection::Count() const {
  return _dictionary->Count();
}
bool ObjectDictionary::ValueCollection::Contains(const ConfigItem* item) const {
  return _dictionary->ContainsValue(item);
}

// The walker returns to the pool only when MoveNext reports the end. Leaving a loop early, or a
// version error, does not put it back, and Dispose does nothing.
ObjectDictionary::ValueCollection::Enumerator* ObjectDictionary::ValueCollection::GetEnumerator() const {
  Enumerator* walker = EnumPool().Take([] { return ValueEnumeratorFactory::Make(); });
  walker->Restart(_dictionary);
  return walker;
}

void ObjectDictionary::ValueCollection::Add(ConfigItem*) const {
  throw Lumora::NotSupportedException(ResourceMessage);
}
bool ObjectDictionary::ValueCollection::Remove(ConfigItem*) const {
  throw Lumora::NotSupportedException(ResourceMessage);
}
void ObjectDictionary::ValueCollection::Clear() const {
  throw Lumora::NotSupportedException(ResourceMessage);
}

}  // namespace Lumora::Config::Collections
