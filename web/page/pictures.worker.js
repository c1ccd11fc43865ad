// The game's pictures decoded off the page's thread: a picture's bytes in, its bitmap handed back.
onmessage = ({ data: { name, bytes, type } }) => createImageBitmap(new Blob([bytes], { type })).then(
    picture => postMessage({ name, picture }, [picture]),
    e => postMessage({ name, error: e.message }));
