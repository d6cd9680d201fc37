"""What the checks of tools/ share: the files of the tree they read (the top folders that belong
to it: not the build trees, not the folders .gitignore keeps out of it, no hidden folder but .ci),
their self-test trees and their run."""
import fnmatch
import os


def ignored_top_patterns(root):
    """Patterns of the top folders .gitignore keeps out of the tree (/build*/, /data/)."""
    patterns = [".git"]
    path = os.path.join(root, ".gitignore")
    if os.path.isfile(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.strip()
                if line.startswith("/") and line.endswith("/") and line.count("/") == 2:
                    patterns.append(line.strip("/"))
    return patterns


def is_build_tree(path):
    return os.path.isfile(os.path.join(path, "CMakeCache.txt"))


def top_folders(root):
    """The top folders of the tree, by name."""
    ignored = ignored_top_patterns(root)
    folders = []
    for name in sorted(os.listdir(root)):
        path = os.path.join(root, name)
        if not os.path.isdir(path) or any(fnmatch.fnmatch(name, p) for p in ignored):
            continue
        if (name.startswith(".") and name != ".ci") or is_build_tree(path):
            continue
        folders.append(name)
    return folders


def tree_files(root, endings, top=None):
    """Paths (relative to root, with /) of the tree's files whose names end in one of endings:
    those at the top and those in the top folders, hidden folders and build trees left out."""
    top = top_folders(root) if top is None else top
    files = [f for f in sorted(os.listdir(root)) if f.endswith(endings) and os.path.isfile(os.path.join(root, f))]
    for folder in top:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith(".") and not is_build_tree(os.path.join(dirpath, d)))
            rel = os.path.relpath(dirpath, root).replace(os.sep, "/")
            files += [f"{rel}/{f}" for f in sorted(filenames) if f.endswith(endings)]
    return files


def write_tree(root, files):
    """Writes a self-test tree: {path relative to root: text}."""
    for name, text in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def compare(errors, expected):
    """The expected faults a checker missed and the errors no fault explains."""
    missed = [e for e in expected if not any(e in err for err in errors)]
    unexpected = [err for err in errors if not any(e in err for e in expected)]
    return missed, unexpected


def run(self_tests, check, what):
    """Runs the self-tests ((name, function answering (missed, unexpected))), then, when each
    caught its faults and nothing else, check(root) over the tree; prints what each found and
    answers the exit code."""
    failed = False
    for name, test in self_tests:
        missed, unexpected = test()
        for e in missed:
            print(f"self-test ({name}): the fault '{e}' was not found")
        for e in unexpected:
            print(f"self-test ({name}): a sound file was reported: {e}")
        failed = failed or bool(missed or unexpected)
    if failed:
        return 1
    root = os.environ.get("OX_SOURCE_DIR") or os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    errors = check(root)
    for e in errors:
        print(e)
    print(f"{len(errors)} {what}")
    return 1 if errors else 0
