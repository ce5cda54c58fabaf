// The page's side of the app's data folder. The app reads and writes its files in the module's
// in-memory file system as it does on the desktop; this keeps a copy of the data folder in the
// browser's IndexedDB so that it survives a reload and a browser restart.
//
// - Before the app starts, every stored file is written into the in-memory folder.
// - After the app replaces a file, flush() copies every file that changed since the last copy, and
//   removes the stored files that are gone, in ONE IndexedDB transaction with strict durability. A
//   transaction is all or nothing, so a tab closed half-way leaves the previous copy whole, and a
//   save counts as kept only once the transaction has completed.
// - Temporary files ("*.tmp", a save still being written) are never copied: only a file the app has
//   renamed into place is a file to keep.
//
// Written for the module's pre-js scope (FS is the module's file system) and usable without it:
// the functions take the file system as an argument.

/* exported PaperdollStorage */
var PaperdollStorage = (function () {
  'use strict';

  const DatabaseName = 'paperdoll';
  const StoreName = 'files';

  function openDatabase() {
    return new Promise((resolve, reject) => {
      let request;
      try {
        request = indexedDB.open(DatabaseName, 1);
      } catch (error) {
        reject(error);
        return;
      }
      request.onupgradeneeded = () => request.result.createObjectStore(StoreName);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new Error('the storage is held by an older page'));
    });
  }

  function transactionDone(transaction) {
    return new Promise((resolve, reject) => {
      transaction.oncomplete = () => resolve();
      // An abort carries the reason (a full quota is QuotaExceededError) on the transaction.
      transaction.onabort = () => reject(transaction.error || new Error('storage transaction aborted'));
      transaction.onerror = (event) => event.preventDefault();
    });
  }

  function isKeptName(name) {
    return !name.endsWith('.tmp') && name !== 'LOCK' && name !== 'HANDOVER';
  }

  // Every file to keep under `folder`, as path relative to it -> {stamp, node}.
  function scan(fs, folder) {
    const found = new Map();
    const walk = (dir, prefix) => {
      let names;
      try {
        names = fs.readdir(dir);
      } catch (error) {
        return;
      }
      for (const name of names) {
        if (name === '.' || name === '..' || !isKeptName(name)) continue;
        const path = dir + '/' + name;
        let stat;
        try {
          stat = fs.stat(path);
        } catch (error) {
          continue;
        }
        if (fs.isDir(stat.mode)) walk(path, prefix + name + '/');
        else if (fs.isFile(stat.mode)) found.set(prefix + name, `${stat.mtime.getTime()}:${stat.size}`);
      }
    };
    walk(folder, '');
    return found;
  }

  function makeFolder(fs, path) {
    let built = '';
    for (const part of path.split('/').filter(Boolean)) {
      built += '/' + part;
      try {
        fs.mkdir(built);
      } catch (error) {
        // already there
      }
    }
  }

  class Store {
    constructor(fs, folder) {
      this.fs = fs;
      this.folder = folder;
      this.db = null;
      this.kept = new Map(); // relative path -> stamp of the copy the database holds
      // Files the app said it replaced: copied even when their stamp looks the same (two saves of
      // the same size within one millisecond).
      this.dirty = new Set();
      this.running = null;
      this.queued = null;
      this.generation = 0; // flushes asked for
      this.settledGeneration = 0; // the last one whose transaction completed
      this.failure = null; // the last flush's error, until one succeeds
      this.listeners = new Set();
    }

    // Opens the database and writes every stored file into the folder. Rejects when the browser
    // gives this page no IndexedDB at all (some private windows).
    async load() {
      makeFolder(this.fs, this.folder);
      this.db = await openDatabase();
      const transaction = this.db.transaction(StoreName, 'readonly');
      const store = transaction.objectStore(StoreName);
      const entries = await new Promise((resolve, reject) => {
        const out = [];
        const cursor = store.openCursor();
        cursor.onsuccess = () => {
          const at = cursor.result;
          if (!at) {
            resolve(out);
            return;
          }
          out.push([at.key, at.value]);
          at.continue();
        };
        cursor.onerror = () => reject(cursor.error);
      });
      for (const entry of entries) {
        const name = entry[0];
        const value = entry[1];
        const path = this.folder + '/' + name;
        makeFolder(this.fs, path.slice(0, path.lastIndexOf('/')));
        this.fs.writeFile(path, value.bytes);
      }
      // The stamps of the files as written now, so that only later changes are copied back.
      const now = scan(this.fs, this.folder);
      for (const entry of entries) if (now.has(entry[0])) this.kept.set(entry[0], now.get(entry[0]));
      return entries.length;
    }

    get pending() {
      return this.settledGeneration < this.generation;
    }

    onChange(listener) {
      this.listeners.add(listener);
      return () => this.listeners.delete(listener);
    }

    notify() {
      for (const listener of this.listeners) listener(this);
    }

    // Copies what changed. Resolves once the copy is durable; rejects with the browser's error
    // (QuotaExceededError when full), leaving what was stored before as it was. `path`, when
    // given, is a file the app has just replaced (absolute, or relative to the folder).
    flush(path) {
      if (path) {
        const prefix = this.folder + '/';
        this.dirty.add(path.startsWith(prefix) ? path.slice(prefix.length) : path);
      }
      this.generation += 1;
      // A copy already running may have scanned the folder before this change: the caller waits
      // for the next one, which starts when it ends (every caller until then shares it).
      if (this.running) {
        if (!this.queued) {
          this.queued = this.running
            .catch(() => {})
            .then(() => {
              this.queued = null;
              return this.flush();
            });
        }
        return this.queued;
      }
      this.running = this.copyChanges().finally(() => {
        this.running = null;
      });
      return this.running;
    }

    async copyChanges() {
      const generation = this.generation;
      let dirty = null;
      try {
        if (!this.db) throw new Error('no storage');
        const now = scan(this.fs, this.folder);
        dirty = this.dirty;
        this.dirty = new Set();
        const writes = [];
        // (No destructuring in these loops: the minifier of the wasm toolchain drops it.)
        now.forEach((stamp, name) => {
          if (this.kept.get(name) !== stamp || dirty.has(name)) writes.push({ name, stamp });
        });
        const removals = [...this.kept.keys()].filter((name) => !now.has(name));
        if (writes.length || removals.length) {
          const transaction = this.db.transaction(StoreName, 'readwrite', { durability: 'strict' });
          const store = transaction.objectStore(StoreName);
          const done = transactionDone(transaction);
          for (const write of writes) {
            const bytes = this.fs.readFile(this.folder + '/' + write.name);
            store.put({ bytes, size: bytes.length }, write.name);
          }
          for (const name of removals) store.delete(name);
          await done;
          for (const write of writes) this.kept.set(write.name, write.stamp);
          for (const name of removals) this.kept.delete(name);
        }
        this.settledGeneration = Math.max(this.settledGeneration, generation);
        this.failure = null;
        this.notify();
      } catch (error) {
        // Tried again with the next flush.
        for (const name of dirty || []) this.dirty.add(name);
        this.failure = error;
        this.notify();
        throw error;
      }
    }
  }

  // 'full', 'unavailable' or 'failed': what a storage error means to the user.
  function failureKind(error) {
    if (!error) return null;
    if (error.name === 'QuotaExceededError') return 'full';
    if (error.name === 'InvalidStateError' || error.name === 'SecurityError' || error.message === 'no storage')
      return 'unavailable';
    return 'failed';
  }

  return { Store, scan, failureKind, DatabaseName, StoreName };
})();

if (typeof module !== 'undefined') module.exports = PaperdollStorage;
