// Deployment values the pages need: the game server host that OYNA joins. It is the same host
// as the build's VELTO_GAME_HOST; change both together.
window.veltoOyunSunucusu = 'oyna.veltomc.com';
