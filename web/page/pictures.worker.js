// The game's pictures decoded off the page's thread: a picture's bytes in, its bitmap handed back.
onmessage = ({ data: { name, bytes } }) => createImageBitmap(new Blob([bytes], { type: 'image/jpeg' })).then(
    picture => postMessage({ name, picture }, [picture]),
    e => postMessage({ name, error: e.message }));
