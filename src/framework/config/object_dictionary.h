// Named-child dictionary of config object values: chained hash table over prime-sized arrays, exact
// (case-sensitive) keys, walks in insertion order, pooled item walker. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/config/config_enumerator.h"

namespace Lumora::Config {
class ConfigItem;
}

namespace Lumora::Config::Collections {

// Table sizes: 72 ascending primes, each the smallest prime of at least 1.2 times the one before it
// from 1103 on; the config model never comes near the end.
struct HashHelpers {
  static constexpr std::int32_t PrimeCount = 72;
  static constexpr std::int32_t MaxPrimeArrayLength = 2146435069;
  static const std::array<std::int32_t, PrimeCount>& primes();
  static bool IsPrime(std::int32_t candidate);
  // Smallest listed prime >= min; beyond the list, the smallest odd prime >= min that is not one more
  // than a multiple of 101. A negative min is an ArgumentException "Arg_HTCapacityOverflow".
  static std::int32_t GetPrime(std::int32_t min);
  static std::int32_t ExpandPrime(std::int32_t oldSize);
};

class ObjectDictionary {
 public:
  struct Entry {
    std::int32_t hashCode = -1;  // key hash without the sign bit; -1 marks a freed slot
    std::int32_t next = -1;      // next entry of the chain or of the free list; -1 ends
    std::string key;
    ConfigItem* value = nullptr;
  };
  struct Pair {
    std::string_view Key;
    ConfigItem* Value = nullptr;
  };

  // Walks key and item pairs in entry order; a change of the dictionary fails its next step.
  class Enumerator {
   public:
    explicit Enumerator(const ObjectDictionary* dictionary);
    bool MoveNext();
    const Pair& Current() const { return _current; }
    void Reset();

   private:
    const ObjectDictionary* _dictionary;
    std::int32_t _version;
    std::int32_t _index = 0;
    Pair _current;
  };

  class KeyCollection {
   public:
    class Enumerator {
     public:
      explicit Enumerator(const ObjectDictionary* dictionary);
      bool MoveNext();
      std::string_view Current() const { return _currenString; }

     private:
      const ObjectDictionary* _dictionary;
      std::int32_t _index = 0;
      std::int32_t _version;
      std::string_view _currenString;
    };
    explicit KeyCollection(const ObjectDictionary* dictionary) : _dictionary(dictionary) {}
    std::int32_t Count() const;
    bool Contains(std::string_view key) const;
    Enumerator GetEnumerator() const { return Enumerator(_dictionary); }
    // Read-only view: these throw NotSupportedException.
    [[noreturn]] void Add(std::string_view key) const;
    [[noreturn]] bool Remove(std::string_view key) const;
    [[noreturn]] void Clear() const;

   private:
    const ObjectDictionary* _dictionary;
  };

  class ValueCollection {
   public:
    // Pooled walker: on reporting the end of its walk it goes back to the pool in that same step, so it
    // must not be used afterwards. A walk abandoned early keeps its walker out of the pool.
    class Enumerator final : public Enumerators::IConfigItemEnumerator {
     public:
      bool MoveNext() override;
      ConfigItem* Current() const override { return _currenConfigItem; }
      void Reset() override;
      void Dispose() override {}
      static std::size_t PoolCount();  // free walkers, for tests and diagnostics

     private:
      friend class ValueCollection;
      friend struct ValueEnumeratorFactory;
      Enumerator() = default;
      void Restart(const ObjectDictionary* dictionary);

      const ObjectDictionary* _dictionary = nullptr;
      std::int32_t _index = 0;
      std::int32_t _version = 0;
      ConfigItem* _currenConfigItem = nullptr;
    };
    explicit ValueCollection(const ObjectDictionary* dictionary) : _dictionary(dictionary) {}
    std::int32_t Count() const;
    bool Contains(const ConfigItem* item) const;
    Enumerator* GetEnumerator() const;
    [[noreturn]] void Add(ConfigItem* item) const;
    [[noreturn]] bool Remove(ConfigItem* item) const;
    [[noreturn]] void Clear() const;

   private:
    const ObjectDictionary* _dictionary;
  };

  ObjectDictionary() : ObjectDictionary(0) {}
  explicit ObjectDictionary(std::int32_t capacity);
  ObjectDictionary(const ObjectDictionary&) = delete;
  ObjectDictionary& operator=(const ObjectDictionary&) = delete;

  std::int32_t Count() const { return count - freeCount; }
  bool TryGetValue(std::string_view key, ConfigItem*& item) const;
  bool ContainsKey(std::string_view key) const { return FindEntry(key) >= 0; }
  bool ContainsValue(const ConfigItem* item) const;  // by identity
  ConfigItem* Get(std::string_view key) const;       // indexer read; KeyNotFoundException when missing
  void Set(std::string_view key, ConfigItem* item) { Insert(key, item, false); }  // indexer write
  void Add(std::string_view key, ConfigItem* item) { Insert(key, item, true); }
  void Insert(std::string_view key, ConfigItem* item, bool add);
  // Set in one lookup: the item the key held before (nullptr when the key is new).
  ConfigItem* Exchange(std::string_view key, ConfigItem* item);
  bool Remove(std::string_view key);
  void Clear();

  Enumerator GetEnumerator() const { return Enumerator(this); }
  KeyCollection Keys() const { return KeyCollection(this); }
  const ValueCollection& Values() const { return values; }

  std::int32_t TableSize() const { return static_cast<std::int32_t>(buckets.size()); }  // 0 before first use
  std::int32_t Version() const { return version; }

 private:
  void Initialize(std::int32_t capacity);
  void Resize(std::int32_t newSize);
  std::int32_t FindEntry(std::string_view key) const;
  // Replaces the value of an existing key (returning the old one), or adds the key.
  ConfigItem* Put(std::string_view key, ConfigItem* item, bool add);
  static std::int32_t HashOf(std::string_view key);

  std::vector<std::int32_t> buckets;
  std::vector<Entry> entries;
  std::int32_t count = 0;
  std::int32_t version = 0;
  std::int32_t freeList = -1;
  std::int32_t freeCount = 0;
  ValueCollection values{this};
};

}  // namespace Lumora::Config::Collections
